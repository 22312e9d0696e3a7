// The browser program: the demo as the desktop programs play it, in the page's canvas (the page
// itself scales it and offers the full screen), or, given "--at=T1,T2,...", the page's test mode,
// which hands the frames at those show times to the page.
#include <SDL/SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "browser/show_times.h"
#include "platform/platform.h"
#include "programs/run_demo.h"
#include "schedule/program_defaults.h"

namespace {

constexpr char kProgramName[] = "demo";  // argv[0] in the page is no name a visitor knows
constexpr char kShowTimesFlag[] = "--at=";

}  // namespace

extern "C" int SDL_main(int argc, char** argv) {
  Open_Standard_Descriptors();
  Set_Program_Voice(kProgramName, false);
  if (argc < 2) return Run_Demo(SDL_OPENGL);
  std::vector<Sint32> times;
  std::string error;
  const size_t flag = std::strlen(kShowTimesFlag);
  if (argc > 2 || std::strncmp(argv[1], kShowTimesFlag, flag) != 0) {
    error = std::string("unknown argument \"") + argv[1] + "\"";
  } else if (Parse_Show_Times(argv[1] + flag, &times, &error)) {
    return Render_Show_Times(times);
  }
  Complain_Fatal("%s; the only argument is --at=T1,T2,... (show times in ms)", error.c_str());
  return kExitUsage;
}
