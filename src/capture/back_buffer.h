// Reading the finished picture out of the back buffer before the swap shows it.
#pragma once

#include <SDL/SDL.h>

#include <cstddef>
#include <vector>

constexpr size_t kBackBufferPixelBytes = 4;  // blue, green, red and one unused byte

// Fills `bgrx` with the frame the show drew, the whole output (shell/output.h: the window's back
// buffer, or an off-screen target), as OpenGL keeps it: 4 bytes a pixel (blue, green, red,
// unused), the bottom row first. Read that way it is a plain copy; the outputs turn it into RGB
// rows top first as they write it.
void read_back_buffer(std::vector<Uint8>* bgrx);
