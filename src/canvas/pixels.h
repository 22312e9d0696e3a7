// Plain-memory views of the canvas and the picture, and the colour conversions between them.
//
// The painters never see a window or a surface: they get a pixel pointer, a pitch and a size,
// so they can be tested and timed on ordinary buffers, and this header needs no library at all.
// The conversions reproduce SDL's SDL_GetRGB and SDL_MapRGB for formats without a palette, which
// are the only ones painted; the show's painting reads an SDL surface into these views.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// A 32-bit canvas: `pixels` points at row 0 and rows lie `pitch` bytes apart.
struct canvas_view {
  std::uint8_t* pixels;
  int pitch;
  int width;
  int height;
};

// How one colour channel sits in a packed pixel (mask, shift and precision loss as SDL keeps them).
struct channel_layout {
  std::uint32_t mask;
  std::uint8_t shift;
  std::uint8_t loss;
};

// The red, green and blue channels of a packed pixel format, plus the alpha bits it always sets.
struct rgb_layout {
  channel_layout red, green, blue;
  std::uint32_t alpha_mask;
};

// SDL_GetRGB for one channel: the channel's bits widened to 8, with the high bits repeated below.
inline std::uint8_t decode_channel(std::uint32_t pixel, const channel_layout& ch) {
  const unsigned v = (pixel & ch.mask) >> ch.shift;
  const int refill = 8 - (ch.loss << 1);  // how far the high bits are shifted back in
  const unsigned low = (refill >= 0 && refill < 32) ? (v >> refill) : 0;
  return static_cast<std::uint8_t>((v << ch.loss) + low);
}

// SDL_MapRGB for a format without a palette.
inline std::uint32_t encode_rgb(const rgb_layout& f, std::uint8_t r, std::uint8_t g,
                                std::uint8_t b) {
  return (std::uint32_t(r >> f.red.loss) << f.red.shift) |
         (std::uint32_t(g >> f.green.loss) << f.green.shift) |
         (std::uint32_t(b >> f.blue.loss) << f.blue.shift) | f.alpha_mask;
}

// A picture of 4-byte pixels: `pixels` points at row 0 and rows lie `pitch` bytes apart.
struct picture_view {
  const std::uint8_t* pixels;
  int width;
  int height;
  int pitch;
  int bytes_per_pixel;
  rgb_layout layout;
};

// Adds `value` to the canvas word at (column, row), modulo 2^32: channels carry into each other
// and nothing saturates. The caller keeps (column, row) inside the canvas.
inline void add_to_canvas(const canvas_view& canvas, int column, int row, std::uint32_t value) {
  std::uint8_t* at = canvas.pixels + static_cast<std::size_t>(row) * canvas.pitch +
                     4 * static_cast<std::size_t>(column);
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  word += value;
  std::memcpy(at, &word, sizeof word);
}

// The canvas word at (column, row).
inline std::uint32_t canvas_word(const canvas_view& canvas, int column, int row) {
  std::uint32_t word;
  std::memcpy(&word,
              canvas.pixels + static_cast<std::size_t>(row) * canvas.pitch +
                  4 * static_cast<std::size_t>(column),
              sizeof word);
  return word;
}
