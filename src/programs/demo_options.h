// The demo programs' command line: the window's size, or the full screen at the screen's own
// resolution, and --help.
//
// Both programs play the same show. `demo_window` opens a window that the user can resize and
// takes --size WxH; `demo_fullscreen` takes the full screen in a 1024 × 768 mode, or with
// --native at the desktop's own resolution with no change of mode. Either way the show keeps its
// 4:3 shape, with black bars where the screen is wider or taller. A wrong option is one line and
// exit status 2, as GNU programs have it.
#pragma once

#include <string>

#include "schedule/program_defaults.h"
#include "shell/output.h"
#include "shell/shell.h"

// What the command line asks for.
struct Demo_Options {
  Display_Request display;
  bool help = false;  // print the help and exit
};

// The help text of the program (`fullscreen` for demo_fullscreen) invoked as `name`, one option a
// line.
std::string Demo_Help(bool fullscreen, const std::string& name);

// Reads the arguments after the program name; false with the reason in `error` when they do not
// make a run of the program.
bool Parse_Demo_Options(bool fullscreen, int argc, const char* const* argv, Demo_Options* options,
                        std::string* error);
