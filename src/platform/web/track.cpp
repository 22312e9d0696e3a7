// The track in the browser: decoded whole by the browser before the show starts, then played
// (platform/track.cpp) by emscripten's SDL_mixer emulation on a free channel.
//
// emscripten's Mix_LoadWAV_RW returns before the browser has decoded the track and, when asked to
// play it earlier, starts it only once decoding ends: the music would lag the show by the time
// decoding takes. So the edge decodes the file itself and waits for the end (ASYNCIFY lets the
// wait return to the browser), then hands the decoded sound to the emulation as one of its
// chunks. The browser is handed the Ogg stream alone, and only once its pages show that it is
// whole and of a length within the demo's bounds (platform/track_file.h). A track that is not,
// or that the browser cannot decode, is damaged data: the page is told, and says so. The
// browser's decoder resamples the track to the page's audio context itself and its mixer
// down-mixes it, so the mixer's format plays no part here.
//
// The music keeps to the show's clock. A browser may hold the audio context back (suspended) when
// the track starts, and play it only after a later tap: the source started at that moment would
// then begin its sound at the tap, behind the picture for the rest of the show. So whenever the
// context starts running, the track is moved to the show's time, the time since it was started.
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/track_file.h"
#include "platform/web/page.h"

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

// Notes when each playing of a track starts (audio.startedAt, in the page's ms), and, each time
// the context starts running, moves every track under way to the time since then. Once a run.
EM_JS(void, keep_tracks_in_step, (), {
  if (SDL.tracksInStep) return;
  SDL.tracksInStep = true;
  var play = SDL.playWebAudio;
  SDL.playWebAudio = function(audio) {
    if (audio && typeof audio.startedAt != 'number') audio.startedAt = performance.now();
    play(audio);
  };
  var context = SDL.audioContext;
  context.addEventListener(
      'statechange', function() {
        if (context.state != 'running') return;
        SDL.channels.forEach(function(channel) {
          var audio = channel.audio;
          if (!audio || !audio.webAudioNode || typeof audio.startedAt != 'number') return;
          var at = (performance.now() - audio.startedAt) / 1000;
          audio.pause();
          if (at >= audio.resource.webAudio.decodedBuffer.duration) return;
          audio.currentPosition = at;
          audio.play();
        });
      });
});

}  // namespace

Mix_Chunk* Load_Track(const std::string& path, const Audio_Format&, std::string* error) {
  Track_Stream track;
  if (!Read_Track_Stream(path, &track, error) ||
      !Track_Fits(path, track.facts, kBrowserGrowth, 0, error)) {
    Tell_Page_Damaged(path, *error);
    return nullptr;
  }
  // emscripten's SDL_mixer numbers its chunks and hands the number over as the pointer.
  auto* chunk = reinterpret_cast<Mix_Chunk*>(
      decode_into_chunk(path.c_str(), track.bytes.data(), track.facts.end));
  if (chunk == nullptr) {
    *error = "cannot decode " + path + ": the browser does not take it";
    Tell_Page_Damaged(path, *error);
    return nullptr;
  }
  keep_tracks_in_step();
  return chunk;
}
