// The sound of a captured stretch of the show: the samples its mixer plays while the kept frames
// are shown, as a WAV file for the encoder. They are the chunk the show loaded (the track decoded
// once and brought to the mixer's format by the platform) at the show's volume, worked out as the
// mixer works it out (each sample times the volume over 128, rounded toward zero), so the video
// carries what the show plays: silence where it plays nothing (no track, a refused one, no audio
// device), the first link of a chained track, the track's end followed by silence.
#pragma once

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

struct played_sound {
  int rate = 0;      // sample frames a second
  int channels = 0;  // interleaved
  std::vector<int16_t> samples;
};

// What `music` (the show's chunk in the `mixer`'s format, or null) sounds like at `volume` (of the
// mixer's 128) from `start_ms` ms after it starts, for `length_ms` ms. A null `mixer` (no audio
// device) or chunk gives silence at the rate the show asks its device for; so does a mixer whose
// samples are not 16-bit (`unreadable` is then set).
played_sound show_sound(const Mix_Chunk* music, const Audio_Format* mixer, int volume,
                        double start_ms, double length_ms, bool* unreadable);

// Writes `sound` to a new WAV file at `path` (16-bit PCM); false with a one-line reason.
bool write_wav(const std::string& path, const played_sound& sound, std::string* error);
