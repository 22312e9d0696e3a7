// The benchmark as a browser main-loop callback: main returns at once and the browser calls one
// frame per animation frame (requestAnimationFrame); the loop ends by cancelling the callback.
// No ASYNCIFY is needed, but the show's loop would have to be turned inside out this way.
#include <SDL/SDL.h>
#include <emscripten.h>

#include "scene/bench.h"
#include "scene/platform.h"

namespace {

constexpr int kBrowserPaced = 0;  // frames per second: 0 lets requestAnimationFrame pace them

FrameBench bench;

void one_frame() {
  if (bench.frame()) return;
  emscripten_cancel_main_loop();
  test_platform::done();
}

}  // namespace

int main(int argc, char** argv) {
  test_platform::start(argc, argv);
  if (!bench.start("main loop")) return 1;
  emscripten_set_main_loop(one_frame, kBrowserPaced, false);
  return 0;
}
