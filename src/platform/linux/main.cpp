// On Linux SDL brings no start-up code of its own: the programs' SDL_main is the process's main
// function, and standard output stays the process's own.

// Each program defines it.
extern "C" int SDL_main(int argc, char** argv);

int main(int argc, char** argv) {
  return SDL_main(argc, argv);
}
