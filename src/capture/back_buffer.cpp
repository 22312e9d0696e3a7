// glReadPixels of the back buffer in its own layout: 32-bit BGRA, bottom row first, so the driver
// copies the rows rather than converting every pixel.
#include "capture/back_buffer.h"

#include <SDL/SDL_opengl.h>

#include "shell/shell.h"

void read_back_buffer(std::vector<Uint8>* bgrx) {
  bgrx->resize(static_cast<size_t>(kScreenWidth) * kScreenHeight * kBackBufferPixelBytes);
  // Reading changes only pixel-transfer state, which the show never uses.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, kScreenWidth, kScreenHeight, GL_BGRA, GL_UNSIGNED_BYTE, bgrx->data());
}
