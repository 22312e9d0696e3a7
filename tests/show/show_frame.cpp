// Frames of the show for the display tests.
#include "show_frame.h"

#include <GL/glu.h>

#include <algorithm>
#include <cstring>

#include "shell/frame.h"
#include "shell/shell.h"

// Each test gets a fresh intro, so state one test's frames leave in the show cannot reach the next
// test; nothing is built when the display test skipped.
void show_test::SetUp() {
  display_test::SetUp();
  if (IsSkipped()) return;
  show = std::make_unique<intro>();
}

void run_frame(intro& show, Sint32 show_time, const frame_inspection& inspect) {
  draw_frame(show, show_time, inspect);

  GLint depth = 0;
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
  // A depth of 1 means every matrix push in the frame was matched by a pop.
  EXPECT_EQ(depth, 1) << "show time " << show_time;
  // glGetError reports and clears one error flag, so an error is checked only once per frame.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "show time " << show_time;
}

std::vector<Uint8> canvas_bytes(const intro& show) {
  const SDL_Surface* c = show.canvas;
  const Uint8* first = static_cast<const Uint8*>(c->pixels);
  // Copies pitch × height bytes, padding included if the surface has any.
  return std::vector<Uint8>(first, first + static_cast<size_t>(c->pitch) * c->h);
}

Uint32 canvas_pixel(const intro& show, int column, int row) {
  Uint32 word;
  // Reads at row × pitch + 4 × column through memcpy, so the address need not be aligned for a
  // 32-bit load.
  std::memcpy(&word,
              static_cast<const Uint8*>(show.canvas->pixels) +
                  static_cast<size_t>(row) * show.canvas->pitch + 4 * static_cast<size_t>(column),
              sizeof word);
  return word;
}

std::vector<Uint8> texture_image(const intro& show, GLenum format) {
  const size_t channels = format == GL_RGB ? 3 : 4;
  std::vector<Uint8> texels(channels * kCanvasSize * kCanvasSize);
  glBindTexture(GL_TEXTURE_2D, show.texture);
  // Removes row padding so the buffer is exactly channels × 512 × 512 bytes; this pack alignment
  // and the texture binding stay set after the call.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, texels.data());
  return texels;
}

screen_box lit_bounds(const std::vector<Uint8>& frame, int threshold, const screen_box& area) {
  // Starting left and top past the screen and right and bottom at −1 lets the first lit pixel set
  // all four edges; with no lit pixel the count stays 0.
  screen_box found{kScreenWidth, kScreenHeight, -1, -1, 0};
  for (int top = area.top; top <= area.bottom; ++top) {
    const Uint8* row =
        frame.data() + static_cast<size_t>(kScreenHeight - 1 - top) * kScreenWidth * 3;
    for (int x = area.left; x <= area.right; ++x) {
      const Uint8* p = row + 3 * x;
      if (std::max({p[0], p[1], p[2]}) <= threshold) continue;
      found.left = std::min(found.left, x);
      found.right = std::max(found.right, x);
      found.top = std::min(found.top, top);
      found.bottom = std::max(found.bottom, top);
      ++found.count;
    }
  }
  return found;
}

screen_box lit_bounds(const std::vector<Uint8>& frame, int threshold) {
  // The whole screen, from (0, 0) to the bottom-right pixel.
  return lit_bounds(frame, threshold, {0, 0, kScreenWidth - 1, kScreenHeight - 1, 0});
}

std::pair<double, double> screen_point(double x, double y, double z) {
  GLdouble projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  // An identity modelview makes gluProject take the point as already given in eye space.
  const GLdouble identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  GLdouble wx, wy, wz;
  gluProject(x, y, z, identity, projection, viewport, &wx, &wy, &wz);
  // GL window y counts from the bottom, so it is turned into a row counted from the top.
  return {wx, kScreenHeight - wy};
}
