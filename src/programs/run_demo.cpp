// The demo's run: everything a program does between its entry and its exit.
#include "programs/run_demo.h"

#include <exception>
#include <new>

#include "platform/platform.h"
#include "programs/frame_loop.h"
#include "shell/shell.h"

bool Build_Show(std::optional<intro>* show) {
  try {
    show->emplace();
    return true;
  } catch (const std::bad_alloc&) {
    Complain_Fatal("out of memory while building the show");
  } catch (const std::exception& e) {
    Complain_Fatal("%s", e.what());
  }
  return false;
}

int Run_Demo(Uint32 video_flags, const Display_Request& display) {
  if (!InitStuff(video_flags, display)) {
    SDL_Quit();
    return 1;
  }
  Frame_Loop loop;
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
