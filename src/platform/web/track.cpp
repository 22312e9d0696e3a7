// The track in the browser: decoded whole by the browser before the show starts, then played
// (platform/track.cpp) by emscripten's SDL_mixer emulation on a free channel.
//
// emscripten's Mix_LoadWAV_RW returns before the browser has decoded the track and, when asked to
// play it earlier, starts it only once decoding ends: the music would lag the show by the time
// decoding takes. So the edge decodes the file itself and waits for the end (ASYNCIFY lets the
// wait return to the browser), then hands the decoded sound to the emulation as one of its
// chunks. A track cut short decodes without complaint, up to the cut; its Ogg pages tell.
#include <emscripten.h>

#include "platform/ogg_stream.h"
#include "platform/platform.h"

namespace {

// Decodes the file at `path` with the page's audio context and registers the sound as a chunk of
// emscripten's SDL_mixer emulation, as its Mix_LoadWAV_RW does once decoding ends. Returns the
// chunk's number, or 0 when the browser cannot decode the file.
EM_ASYNC_JS(int, decode_into_chunk, (const char* path), {
  const name = UTF8ToString(path);
  try {
    const bytes = FS.readFile(name);
    const sound = await SDL.audioContext.decodeAudioData(bytes.buffer);
    SDL.audios.push({source : name, audio : undefined, webAudio : {decodedBuffer : sound}});
    return SDL.audios.length - 1;
  } catch (e) {
    return 0;
  }
});

EM_JS(bool, audio_running, (), { return SDL.audioContext.state == 'running'; });

}  // namespace

Mix_Chunk* Load_Track(const std::string& path, std::string* error) {
  if (!ogg_file_complete(path)) {
    *error = cut_short_line(path);
    return nullptr;
  }
  // emscripten's SDL_mixer numbers its chunks and hands the number over as the pointer.
  auto* chunk = reinterpret_cast<Mix_Chunk*>(decode_into_chunk(path.c_str()));
  if (chunk == nullptr) {
    *error = "cannot decode " + path + ": the browser does not take it";
    return nullptr;
  }
  // The page starts the program on a click, which lets the sound start; without one (the page's
  // test mode) the browser holds it back. The track is played as soon as it is loaded.
  if (!audio_running()) Complain("the browser holds the sound back until the page is clicked");
  return chunk;
}
