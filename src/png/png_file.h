// PNG files written with libpng: the data generator's picture and the capture's frames. The file
// comes open from the caller, who names it (through the platform's own calls, on Windows the wide
// ones) and closes it, so that this layer never touches a file name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Writes width*height RGBA pixels (8 bits per channel, rows top to bottom) into `file`, open for
// writing in binary, and flushes it. Returns false and sets `error` to a short message on failure.
bool write_png_rgba(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& rgba,
                    std::string* error);

// Writes a width*height screen image as OpenGL reads it back (GL_BGRA: blue, green, red and one
// byte that is not used, rows bottom to top) into `file` as an RGB picture, with zlib compression
// `level` (0 to 9: low levels are quicker, high ones smaller), and flushes it.
// Returns false and sets `error` to a short message on failure.
bool write_png_screen(std::FILE* file, int width, int height, const std::vector<std::uint8_t>& bgrx,
                      int level, std::string* error);
