/* The browser's random numbers on the desktop. The browser build's C library is musl, whose rand
   differs from glibc's, so the particles (and the colour the last one leaves, which tints the
   last panel) differ between the two. Preloaded into the desktop reference capture, this makes
   its particles take the browser's numbers: musl's rand, word for word. */
#include <stdint.h>
#include <stdlib.h>

static uint64_t seed;

void srand(unsigned s) {
  seed = s - 1;
}

int rand(void) {
  seed = 6364136223846793005ULL * seed + 1;  /* musl's linear congruential step */
  return (int)(seed >> 33);
}
