// The tests' display for what sits below the shell (the particles): a plain SDL OpenGL window of
// the programs' size on the X server the test script started, with GL's own initial state.
#include "support/test_display.h"

namespace {

constexpr int kWindowWidth = 1024;  // pixels, the programs' window
constexpr int kWindowHeight = 768;

}  // namespace

bool open_display_once() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  return SDL_SetVideoMode(kWindowWidth, kWindowHeight, 0, SDL_OPENGL) != nullptr;
}
