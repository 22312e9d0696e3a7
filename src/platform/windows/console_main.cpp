// The entry point of a Windows command-line program (the capture): a console program whose
// standard output and standard error stay the console's or the caller's, and whose arguments are
// read from the wide command line as UTF-8, so that any name typed reaches it.
//
// SDL's own start-up code (SDLmain) would send both into stdout.txt and stderr.txt beside the
// program, which suits a program started by a double click but hides a command-line tool's
// progress and messages. So the capture links without it, and this main does the one thing of
// SDLmain's that SDL needs: it tells SDL the module its windows belong to. SDL's headers rename
// the program's own main to SDL_main on Windows (and declare that); here the renaming is undone.
//
// Started by a double click, the program gets a console window of its own, which closes the moment
// it ends, before anyone could read what it said. It is then the only process on that console
// (from a command prompt the prompt is there too): so it says how it is meant to be run and waits
// for Enter before it ends.
#include <SDL/SDL.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/windows/wide_text.h"

#undef main

namespace {

// Lines of at most 79 columns: an 80-column console breaks a full line before its last column.
constexpr char kHowToRun[] =
    "demo_capture is a command-line program: open a command prompt in its folder\n"
    "and give it an output, for example:\n"
    "  demo_capture.exe frames\\     PNG frames into the folder frames\n"
    "  demo_capture.exe show.mp4    a video (needs ffmpeg.exe beside it or on PATH)\n"
    "demo_capture.exe --help explains every option.\n";

// True when no other process shares the console: no command prompt, so the console is the
// program's own and closes with it.
bool alone_on_console() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

}  // namespace

int main(int, char**) {
  const bool alone = alone_on_console();
  SDL_SetModuleHandle(GetModuleHandle(nullptr));
  std::vector<std::string> arguments = Utf8_Arguments();
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int status = SDL_main(static_cast<int>(arguments.size()), argv.data());
  if (alone) {
    std::fprintf(stderr, "\n%s\nPress Enter to close this window.\n", kHowToRun);
    std::fflush(stderr);
    for (int c = std::getchar(); c != '\n' && c != EOF;) c = std::getchar();
  }
  return status;
}
