// Bringing a decoded track to the mixer: its channels down-mixed to the mixer's, its rate
// resampled to the mixer's, its samples written in the mixer's sample format. The mixer then plays
// the samples as they are; SDL's own converter, which changes rates only by powers of two and
// overflows its record of steps for rates far below the mixer's, is never asked.
//
// The down-mix rule. A track's channels are placed as Vorbis places them:
//   1: centre (mono)          2: left, right                  3: left, centre, right
//   4: front left, front right, rear left, rear right
//   5: front left, centre, front right, rear left, rear right
//   6: the 5 of them, then the low-frequency effects (LFE) channel
//   7: front left, centre, front right, side left, side right, rear centre, LFE
//   8: front left, centre, front right, side left, side right, rear left, rear right, LFE
// More than 8 channels have no agreed places: the odd ones (1st, 3rd, ...) count as left, the
// even ones as right. Every left channel goes to the left side in full, every right one to the
// right side; a centre channel goes to both at −3 dB (0.7071) and the LFE channel to neither.
// Each side is then the weighted mean of what reaches it (its sum over the sum of its weights),
// so no mix is louder than its loudest channel and none can clip; a stereo track is left as it
// is, and a mono one plays the same on both sides. A mono mixer gets the mean of the two sides.
#pragma once

#include <SDL/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// Samples of `from_channels` channels, interleaved, down-mixed by the rule above to `to_channels`
// (1 or 2; any other count gets the mono mix in each of its channels).
std::vector<int16_t> Down_Mix(const std::vector<int16_t>& samples, int from_channels,
                              int to_channels);

// The interleaved `channels`-channel samples at `from_rate` resampled to `to_rate` (speexdsp's
// resampler), lined up with the input (the filter's delay taken out) and as long as the input
// lasts: frames × to_rate / from_rate, rounded. Left as they are when the rates are the same.
// False with a one-line reason when the resampler cannot be set up.
bool Resample(std::vector<int16_t>* samples, int channels, uint32_t from_rate, uint32_t to_rate,
              std::string* error);

// The frames a track of `frames` frames at `from_rate` lasts at `to_rate`, rounded.
int64_t Resampled_Frames(int64_t frames, uint32_t from_rate, uint32_t to_rate);

// The 16-bit samples rewritten, in their own memory, as bytes in SDL's sample format `format`
// (AUDIO_S16SYS, AUDIO_U8, ...), which then fill the first `*bytes` bytes of it; false when the
// format is none of SDL 1.2's.
bool To_Sample_Format(std::vector<int16_t>* samples, Uint16 format, size_t* bytes);
