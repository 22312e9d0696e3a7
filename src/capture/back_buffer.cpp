// glReadPixels of the back buffer in its own layout: 32-bit BGRA, bottom row first, so the driver
// copies the rows rather than converting every pixel.
#include "capture/back_buffer.h"

#include <SDL/SDL_opengl.h>

#include "capture/offscreen_target.h"
#include "shell/output.h"

void read_back_buffer(std::vector<Uint8>* bgrx) {
  const int width = Output_Width();
  const int height = Output_Height();
  bgrx->resize(static_cast<size_t>(width) * height * kBackBufferPixelBytes);
  // Reading changes only pixel-transfer state, which the show never uses.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // A bound off-screen target reads from its one colour buffer.
  if (!frames_offscreen()) glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bgrx->data());
}
