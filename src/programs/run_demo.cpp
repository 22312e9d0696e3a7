// The demo's run: everything a program does between its entry and its exit.
#include "programs/run_demo.h"

#include <optional>

#include "programs/frame_loop.h"
#include "shell/shell.h"
#include "show/intro.h"

int Run_Demo(Uint32 video_flags, const Display_Request& display, bool full_detail) {
  if (!InitStuff(video_flags, display)) {
    SDL_Quit();
    return 1;
  }
  Frame_Loop loop(full_detail);
  std::optional<intro> show;
  if (!Build_Show(&show)) {
    SDL_Quit();
    return 1;
  }

  while (running) loop.Frame(*show);

  SDL_Quit();    // closes the display and the audio device; the music stops
  show.reset();  // the show frees only its particle pools
  return 0;
}
