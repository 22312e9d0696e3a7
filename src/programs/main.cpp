// The desktop programs: the demo in a window, or on the full screen. Built twice from this file,
// differing only in the video-mode flags.
#include <SDL/SDL.h>

#include "platform/platform.h"
#include "programs/run_demo.h"

#if DEMO_FULLSCREEN
constexpr Uint32 kVideoFlags = SDL_OPENGL | SDL_FULLSCREEN;
#else
constexpr Uint32 kVideoFlags = SDL_OPENGL;
#endif

extern "C" int SDL_main(int, char** argv) {
  Open_Standard_Descriptors();
  Set_Program_Voice(argv[0], false);
  return Run_Demo(kVideoFlags);
}
