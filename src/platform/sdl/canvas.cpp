// The canvas as an SDL software surface: its pixels live in main memory and are written directly,
// and locking and filling are SDL's own calls.
#include "platform/platform.h"

SDL_Surface* Create_Canvas(int side) {
  // Masks all 0: SDL's default 32-bit layout, 0x00RRGGBB. SDL fills a new surface with zeros.
  return SDL_CreateRGBSurface(0, side, side, 32, 0, 0, 0, 0);
}

void Lock_Canvas(SDL_Surface* canvas) {
  SDL_LockSurface(canvas);
}

void Unlock_Canvas(SDL_Surface* canvas) {
  SDL_UnlockSurface(canvas);
}

void Clear_Canvas(SDL_Surface* canvas) {
  SDL_FillRect(canvas, nullptr, 0);
}
