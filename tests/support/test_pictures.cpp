// libpng's simplified write API: one call per picture, no setjmp. A palette picture is written as
// indices into a colour map of 256 entries.
#include "support/test_pictures.h"

#include <png.h>

#include <stdexcept>
#include <vector>

namespace {

// Colour given to every pixel of a white RGB or RGBA picture, and to every colour-map entry of a
// white palette picture.
constexpr uint32_t kWhite = 0xFFFFFF;
// A full 8-bit colour map, so every index pattern_index can give (0 to 255) names an entry.
constexpr int kPaletteEntries = 256;

// Bytes per pixel in the buffer handed to libpng. Grey and palette both take one byte: a level for
// grey, an index into the colour map for palette.
int channels_of(png_layout layout) {
  switch (layout) {
    case png_layout::rgba:
      return 4;
    case png_layout::rgb:
      return 3;
    case png_layout::grey:
    case png_layout::palette:
      return 1;
  }
  // Reached only when `layout` holds a value outside the enum's four; throwing keeps the function
  // from ending without a return value.
  throw std::logic_error("unknown layout");
}

// PNG_FORMAT_RGB_COLORMAP makes libpng read each one-byte pixel as an index into a colour map of
// 3-byte RGB entries, which is how write_png builds it.
png_uint_32 format_of(png_layout layout) {
  switch (layout) {
    case png_layout::rgba:
      return PNG_FORMAT_RGBA;
    case png_layout::rgb:
      return PNG_FORMAT_RGB;
    case png_layout::grey:
      return PNG_FORMAT_GRAY;
    case png_layout::palette:
      return PNG_FORMAT_RGB_COLORMAP;
  }
  throw std::logic_error("unknown layout");
}

// Entry `index` of the palette pictures' colour map.
uint32_t palette_color(int index) {
  const uint32_t i = static_cast<uint32_t>(index);
  // Worked example: index 82 gives red 82 (0x52), green 255 − 82 = 173 (0xAD), blue 410 & 0xFF =
  // 154 (0x9A), so 0x52AD9A. Only blue needs the mask, since indices stay within 0 to 255.
  return i << 16 | (0xFF - i) << 8 | ((i * 5) & 0xFF);
}

// The palette index, or the grey level, at (x, y).
int pattern_index(int x, int y) {
  // Masked to 0 to 255, so the result is both a valid palette index and a grey level. For example,
  // (10, 4) gives 70 + 12 = 82.
  return (x * 7 + y * 3) & 0xFF;
}

// Builds the whole picture in memory and hands it to libpng in one call. The colour map comes
// first (palette only), then the pixels row by row, top row first.
void write_png(const std::string& path, png_layout layout, int width, int height, bool white) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format_of(layout);
  std::vector<png_byte> colour_map;
  if (layout == png_layout::palette) {
    image.colormap_entries = kPaletteEntries;
    for (int i = 0; i < kPaletteEntries; ++i) {
      // A white palette picture keeps its patterned indices (see the pixel loop below); since
      // every entry is white, every pixel still shows white.
      const uint32_t c = white ? kWhite : palette_color(i);
      colour_map.insert(colour_map.end(),
                        {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                         static_cast<png_byte>(c)});
    }
  }
  const int channels = channels_of(layout);
  std::vector<png_byte> pixels;
  // The cast makes the product width × height × channels computed in size_t rather than int.
  pixels.reserve(static_cast<size_t>(width) * height * channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (channels == 1) {
        // Only grey needs a white value here. Palette pixels are indices, and a white palette's
        // map is white throughout.
        pixels.push_back(white && layout == png_layout::grey
                             ? 0xFF
                             : static_cast<png_byte>(pattern_index(x, y)));
        continue;
      }
      // For RGB and RGBA, pattern_color gives the x/y gradient.
      const uint32_t c = white ? kWhite : pattern_color(layout, x, y);
      pixels.insert(pixels.end(), {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                                   static_cast<png_byte>(c)});
      // The byte wraps: x = 30 gives 270, stored as 14.
      if (channels == 4) pixels.push_back(static_cast<png_byte>(x * 9));  // alpha plays no part
    }
  }
  // Row stride 0 tells libpng the rows are packed without padding, as built above. The colour map
  // is passed only for palette pictures, and image.message holds libpng's reason on failure.
  if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0,
                              colour_map.empty() ? nullptr : colour_map.data()) == 0)
    throw std::runtime_error("cannot write " + path + ": " + image.message);
}

}  // namespace

uint32_t pattern_color(png_layout layout, int x, int y) {
  switch (layout) {
    case png_layout::grey:
      // The grey level is repeated into red, green and blue: level 82 gives 0x525252.
      return static_cast<uint32_t>(pattern_index(x, y)) * 0x010101u;
    case png_layout::palette:
      // The colour of the map entry the pixel's index picks, matching the map write_png writes.
      return palette_color(pattern_index(x, y));
    case png_layout::rgb:
    case png_layout::rgba:
      break;
  }
  // Red follows x, green follows y and blue follows x + y, each wrapped to a byte. For example,
  // (10, 4) gives 0x28, 0x14, 0x2A, so 0x28142A.
  return static_cast<uint32_t>(x * 4 & 0xFF) << 16 | static_cast<uint32_t>(y * 5 & 0xFF) << 8 |
         static_cast<uint32_t>((x + y) * 3 & 0xFF);
}

void write_white_png(const std::string& path, png_layout layout, int width, int height) {
  write_png(path, layout, width, height, true);
}

void write_pattern_png(const std::string& path, png_layout layout, int width, int height) {
  write_png(path, layout, width, height, false);
}

decoded_picture read_png_rgb(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0)
    throw std::runtime_error("cannot read " + path + ": " + image.message);
  // Set after the header is read and before PNG_IMAGE_SIZE, which uses the format's channel count.
  // It asks libpng to convert grey, palette or alpha files into 3 bytes a pixel.
  image.format = PNG_FORMAT_RGB;
  decoded_picture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  // Row stride 0 means packed rows, top row first, which fits the size reserved from
  // PNG_IMAGE_SIZE.
  if (png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) == 0)
    throw std::runtime_error("cannot decode " + path + ": " + image.message);
  return picture;
}
