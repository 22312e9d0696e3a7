// The tests' display as the programs open theirs: the real InitStuff on the X server the test
// script started.
#include <cstdlib>

#include "shell/shell.h"
#include "support/test_display.h"

bool open_display_once() {
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // tests never play sound aloud
  return InitStuff(SDL_OPENGL);
}
