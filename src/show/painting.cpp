// The show's canvas painters: thin members that hand the canvas and picture memory to the plain
// painters in canvas/, and the reading of an SDL pixel format into the painters' plain layout.
#include "show/painting.h"

#include <cstdlib>

#include "canvas/laser.h"
#include "canvas/line.h"
#include "canvas/rotator.h"
#include "platform/platform.h"
#include "show/intro.h"

rgb_layout layout_of(const SDL_PixelFormat* format) {
  const auto channel = [](Uint32 mask, Uint8 shift, Uint8 loss) {
    return channel_layout{mask, shift, loss};
  };
  return {channel(format->Rmask, format->Rshift, format->Rloss),
          channel(format->Gmask, format->Gshift, format->Gloss),
          channel(format->Bmask, format->Bshift, format->Bloss), format->Amask};
}

void intro::rotator(SDL_Surface* source, float angle) {
  if (source == nullptr || canvas == nullptr) return;  // a missing picture paints nothing
  rotate_picture(picture_of(source), angle, canvas_of(canvas), layout_of(canvas->format));
}

void intro::razer() {
  for_each_laser_line(phase, [this](Uint32 color, int x1, int y1, int x2, int y2) {
    line_color = color;
    draw_line(x1, y1, x2, y2);
  });
}

void intro::draw_line(int x1, int y1, int x2, int y2) {
  Lock_Canvas(canvas);
  draw_line_pixels(canvas_of(canvas), phase, line_color, x1, y1, x2, y2);
  Unlock_Canvas(canvas);
}
