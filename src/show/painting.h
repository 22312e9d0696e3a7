// The show's surfaces as the painters' plain views.
//
// The painters in canvas/ know memory, pitch and size only; the show keeps its canvas and its
// picture as SDL surfaces. These adaptors are the one place where one becomes the other, so no
// painter, and no test of one, needs SDL.
#pragma once

#include <SDL/SDL.h>

#include "canvas/pixels.h"

// The layout of an SDL format; `format` must have no palette.
rgb_layout layout_of(const SDL_PixelFormat* format);

// The views of an SDL surface's pixel memory (the surface must not be locked by RLE).
inline canvas_view canvas_of(SDL_Surface* surface) {
  return {static_cast<Uint8*>(surface->pixels), surface->pitch, surface->w, surface->h};
}
inline picture_view picture_of(const SDL_Surface* surface) {
  return {static_cast<const Uint8*>(surface->pixels),
          surface->w,
          surface->h,
          surface->pitch,
          surface->format->BytesPerPixel,
          layout_of(surface->format)};
}
