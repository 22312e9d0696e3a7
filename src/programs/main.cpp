// The desktop programs: the demo in a window, or on the full screen. Built twice from this file,
// differing only in the video-mode flags and in the options that go with them.
#include <SDL/SDL.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "programs/demo_options.h"
#include "programs/run_demo.h"

#if DEMO_FULLSCREEN
constexpr bool kFullscreen = true;
constexpr Uint32 kVideoFlags = SDL_OPENGL | SDL_FULLSCREEN;
#else
constexpr bool kFullscreen = false;
constexpr Uint32 kVideoFlags = SDL_OPENGL | SDL_RESIZABLE;
#endif

extern "C" int SDL_main(int argc, char** argv) {
  Open_Standard_Descriptors();
  Set_Program_Voice(argv[0], false);
  Demo_Options options;
  std::string error;
  if (!Parse_Demo_Options(kFullscreen, argc - 1, argv + 1, &options, &error)) {
    Show_Usage_Text(
        Program_Name() + ": " + error + "; " + Program_Name() + " --help lists the options\n",
        true);
    return kExitUsage;
  }
  if (options.help) {
    Show_Usage_Text(Demo_Help(kFullscreen, Program_Name()), false);
    return 0;
  }
  return Run_Demo(kVideoFlags, options.display, options.full_detail);
}
