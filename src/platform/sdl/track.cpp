// The track through SDL_mixer: decoded whole into one chunk (platform/track.cpp plays it).
//
// SDL_mixer's loader is handed the Ogg stream alone, from memory, and only once its pages show
// that it is whole and of a length the loader's sizes can hold (platform/track_file.h). The loader
// decodes the stream into one buffer, then converts it into the mixer's format in a second one,
// which the audio library sizes as the first times a factor of its own (len_mult: up to 16 for
// 8 kHz mono); that factor comes from the library itself.
//
// The file itself is opened by the platform (SDL's own file calls take only the ANSI code page's
// names on Windows).
#include "platform/platform.h"
#include "platform/track_file.h"

namespace {
constexpr double kLoaderCopies = 1;  // the decoded samples, held while they are converted
}  // namespace

Mix_Chunk* Load_Track(const std::string& path, std::string* error) {
  Track_Stream track;
  // Checked first without the conversion's factor, so that the figures asked of the audio
  // library below are of a size it can take.
  if (!Read_Track_Stream(path, &track, error) ||
      !Track_Fits(path, track.facts, kLoaderCopies, error)) {
    return nullptr;
  }
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  SDL_AudioCVT conversion;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 ||
      SDL_BuildAudioCVT(&conversion, AUDIO_S16SYS, static_cast<Uint8>(track.facts.channels),
                        static_cast<int>(track.facts.rate), format, static_cast<Uint8>(channels),
                        rate) < 0) {
    *error = "cannot decode " + path + ": " + SDL_GetError();
    return nullptr;
  }
  if (!Track_Fits(path, track.facts, kLoaderCopies + conversion.len_mult, error)) return nullptr;
  SDL_RWops* stream = SDL_RWFromConstMem(track.bytes.data(), static_cast<int>(track.facts.end));
  if (stream == nullptr) {
    *error = "cannot decode " + path + ": " + SDL_GetError();
    return nullptr;
  }
  Mix_Chunk* chunk = Mix_LoadWAV_RW(stream, 1);  // 1: the loader closes the stream
  if (chunk == nullptr) *error = "cannot decode " + path + ": " + Mix_GetError();
  return chunk;
}
