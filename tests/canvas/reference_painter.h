// A plain reference painter, written straight from the painting rules and sharing no code with
// the program's painters (src/canvas): the tests paint the same canvas with both and compare.
//
// It is slow and obvious on purpose. Every picture pixel is mapped, truncated and converted with
// SDL's own SDL_GetRGB and SDL_MapRGB; every laser line is walked pixel by pixel over its whole
// length with the textbook error-term stepper; the glow colours come from their integer form
// (381 / d + 256 · (93 / d) + 0x20000), not from the single-precision formula the program uses.
#pragma once

#include <SDL/SDL.h>

// Adds `picture`, tilted by `angle` radians, into the 512 × 512 `canvas`.
void reference_rotator(const SDL_Surface* picture, float angle, SDL_Surface* canvas);

// Adds `color` to the pixels of the line from (x1, y1) to (x2, y2) that lie in the drawable area
// and the reveal window of `phase`, on a 512 × 512 canvas at `pixels` with rows `pitch` bytes
// apart. The coordinates must keep their differences within an int.
void reference_line(Uint8* pixels, int pitch, int phase, Uint32 color, int x1, int y1, int x2,
                    int y2);

// Adds the laser for `phase` (ms into its two-second cycle) into the 512 × 512 `canvas`.
void reference_laser(int phase, SDL_Surface* canvas);

// FNV-1a (64 bits) over the canvas words row by row, each word's bytes from the lowest up: the
// golden hash that sums a canvas up in a test's output.
Uint64 canvas_hash(const SDL_Surface* canvas);

// A new black 512 × 512 canvas in the program's layout (SDL's default 32-bit masks).
SDL_Surface* new_canvas();
