// Pictures for the show written as PNG files in the layouts a user might supply: 32-bit RGBA as the
// build's own, 24-bit RGB, 8-bit grey and 8-bit palette, of any size. A white picture stands out on
// screen as bright, colourless pixels; a patterned one has a known colour at every pixel, so a
// loader can be checked colour for colour.
#pragma once

#include <cstdint>
#include <string>

enum class png_layout { rgba, rgb, grey, palette };

// The pattern's colour, as 0xRRGGBB, at column x, row y of a picture in `layout` (a palette picture
// holds at most 256 colours, a grey one only greys).
uint32_t pattern_color(png_layout layout, int x, int y);

// Writes a `width` × `height` picture in `layout` to `path`, white or patterned; throws
// std::runtime_error when the file cannot be written.
void write_white_png(const std::string& path, png_layout layout, int width, int height);
void write_pattern_png(const std::string& path, png_layout layout, int width, int height);
