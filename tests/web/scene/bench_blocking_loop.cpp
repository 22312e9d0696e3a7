// The benchmark in the show's own loop: while frames remain, draw and swap, then give the rest of
// the frame back with SDL_Delay. In the browser this needs ASYNCIFY, which lets SDL_Delay return to
// the browser (so that it presents the frame) and resume the loop afterwards. The show's limiter
// skips SDL_Delay when a frame takes 40 ms or more; a loop that never sleeps never lets the
// browser present, so here every frame sleeps at least 0 ms.
#include <SDL/SDL.h>

#include "scene/bench.h"
#include "scene/platform.h"

int main(int argc, char** argv) {
  test_platform::start(argc, argv);
  FrameBench bench;
  if (!bench.start("blocking loop")) return 1;
  while (bench.frame()) SDL_Delay(0);
  test_platform::done();
  SDL_Quit();
  return 0;
}
