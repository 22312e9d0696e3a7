// The entry point of a Windows command-line program (the capture): a console program whose
// standard output and standard error stay the console's or the caller's.
//
// SDL's own start-up code (SDLmain) would send both into stdout.txt and stderr.txt beside the
// program, which suits a program started by a double click but hides a command-line tool's
// progress and messages. So the capture links without it, and this main does the one thing of
// SDLmain's that SDL needs: it tells SDL the module its windows belong to. SDL's headers rename
// the program's own main to SDL_main on Windows (and declare that); here the renaming is undone.
#include <SDL/SDL.h>
#include <windows.h>

#undef main

int main(int argc, char** argv) {
  SDL_SetModuleHandle(GetModuleHandle(nullptr));
  return SDL_main(argc, argv);
}
