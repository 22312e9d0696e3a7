// Pictures for the show written as PNG files in the layouts a user might supply: 32-bit RGBA as the
// build's own, 24-bit RGB, 8-bit grey and 8-bit palette, of any size. A white picture stands out on
// screen as bright, colourless pixels; a patterned one has a known colour at every pixel, so a
// loader can be checked colour for colour. PNG files are read back as plain RGB pixels, so frames
// that two encoders wrote compare by what they show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class png_layout { rgba, rgb, grey, palette };

// The pattern's colour, as 0xRRGGBB, at column x, row y of a picture in `layout` (a palette picture
// holds at most 256 colours, a grey one only greys).
uint32_t pattern_color(png_layout layout, int x, int y);

// Writes a `width` × `height` picture in `layout` to `path`, white or patterned; throws
// std::runtime_error when the file cannot be written.
void write_white_png(const std::string& path, png_layout layout, int width, int height);
void write_pattern_png(const std::string& path, png_layout layout, int width, int height);

// A PNG file's pixels as 8-bit RGB, top row first (the file's own bytes may differ with the
// encoder; these do not).
struct decoded_picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows without padding
};

// Decodes the PNG file at `path`; throws std::runtime_error when it cannot.
decoded_picture read_png_rgb(const std::string& path);
