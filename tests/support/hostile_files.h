// Data files a hostile user might put in the demo's place, made from a few bytes or from the
// build's own track: PNG files whose header claims any size (with almost no pixel data behind it),
// tracks whose pages claim another length or channel count (with their checksums mended, so they
// pass for whole), and a WAV file.
#pragma once

#include <cstdint>
#include <string>

// A PNG file of a few dozen bytes whose header claims `width` × `height` pixels of `bit_depth`
// bits in PNG colour type `colour_type` (6: RGBA).
std::string png_claiming(uint32_t width, uint32_t height, int bit_depth = 8, int colour_type = 6);

// The Ogg Vorbis `track` with the granule position of its last page set to `samples`: a track
// that claims to play that many samples.
std::string ogg_claiming_samples(const std::string& track, int64_t samples);

// The Ogg Vorbis `track` with no page counting its samples (every granule position after the
// headers' pages -1, as on pages where no packet ends): a stream whose length cannot be known.
std::string ogg_counting_no_samples(const std::string& track);

// The Ogg Vorbis `track` with its identification header claiming `channels` channels.
std::string ogg_claiming_channels(const std::string& track, int channels);

// The Ogg Vorbis `track` with its identification header claiming a rate of `rate` samples a second.
std::string ogg_claiming_rate(const std::string& track, uint32_t rate);

// A WAV file of `seconds` of 8 kHz mono silence.
std::string wav_silence(int seconds);
