// PNG files written with libpng: the data generator's picture and the capture's frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width*height RGBA pixels (8 bits per channel, rows top to bottom) to `path`.
// Returns false and sets `error` to a short message on failure.
bool write_png_rgba(const std::string& path, int width, int height,
                    const std::vector<std::uint8_t>& rgba, std::string* error);

// Writes a width*height screen image as OpenGL reads it back (GL_BGRA: blue, green, red and one
// byte that is not used, rows bottom to top) to `path` as an RGB picture, with zlib compression
// `level` (0 to 9: low levels are quicker, high ones smaller).
// Returns false and sets `error` to a short message on failure.
bool write_png_screen(const std::string& path, int width, int height,
                      const std::vector<std::uint8_t>& bgrx, int level, std::string* error);
