// The track in the browser: decoded whole by the browser before the show starts, then played
// (platform/track.cpp) by emscripten's SDL_mixer emulation on a free channel.
//
// emscripten's Mix_LoadWAV_RW returns before the browser has decoded the track and, when asked to
// play it earlier, starts it only once decoding ends: the music would lag the show by the time
// decoding takes. So the edge decodes the file itself and waits for the end (ASYNCIFY lets the
// wait return to the browser), then hands the decoded sound to the emulation as one of its
// chunks. The browser is handed the Ogg stream alone, and only once its pages show that it is
// whole and of a length within the demo's bounds (platform/track_file.h).
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/track_file.h"

namespace {

// The browser decodes into 32-bit floating-point samples: twice the bytes of 16-bit ones.
constexpr double kBrowserGrowth = 2;

// Decodes the `size` bytes at `bytes` (the track `path`'s stream) with the page's audio context
// and registers the sound as a chunk of emscripten's SDL_mixer emulation, as its Mix_LoadWAV_RW
// does once decoding ends. Returns the chunk's number, or 0 when the browser cannot decode it.
EM_ASYNC_JS(int, decode_into_chunk, (const char* path, const unsigned char* bytes, size_t size), {
  const name = UTF8ToString(path);
  try {
    const stream = HEAPU8.slice(bytes, bytes + size);
    const sound = await SDL.audioContext.decodeAudioData(stream.buffer);
    SDL.audios.push({source : name, audio : undefined, webAudio : {decodedBuffer : sound}});
    return SDL.audios.length - 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(bool, audio_running, (), { return SDL.audioContext.state == 'running'; });

}  // namespace

Mix_Chunk* Load_Track(const std::string& path, std::string* error) {
  Track_Stream track;
  if (!Read_Track_Stream(path, &track, error) ||
      !Track_Fits(path, track.facts, kBrowserGrowth, error)) {
    return nullptr;
  }
  // emscripten's SDL_mixer numbers its chunks and hands the number over as the pointer.
  auto* chunk = reinterpret_cast<Mix_Chunk*>(
      decode_into_chunk(path.c_str(), track.bytes.data(), track.facts.end));
  if (chunk == nullptr) {
    *error = "cannot decode " + path + ": the browser does not take it";
    return nullptr;
  }
  // The page starts the program on a click, which lets the sound start; without one (the page's
  // test mode) the browser holds it back. The track is played as soon as it is loaded.
  if (!audio_running()) Complain("the browser holds the sound back until the page is clicked");
  return chunk;
}
