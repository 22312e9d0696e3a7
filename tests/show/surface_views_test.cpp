// The show's views of its SDL surfaces (show/painting.h): layout_of reads an SDL format into the
// layout the painters decode and encode with, and, through it, the painters' conversions give
// what SDL_GetRGB and SDL_MapRGB give; canvas_of and picture_of hand over the surface's own
// memory, pitch and size.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include "../canvas/test_canvas.h"  // layout_from_masks: the layout worked out from the masks
#include "show/painting.h"
#include "support/named_case.h"

namespace {

struct format_case : named_case {
  int bits;
  Uint32 red, green, blue, alpha;  // masks; all 0 lets SDL choose
};

const format_case kFormats[] = {
    {{"canvas_default"}, 32, 0, 0, 0, 0},  // the canvas: SDL_CreateRGBSurface(0, 512, 512, 32,
                                           // 0...)
    {{"png_rgba"}, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},  // IMG_Load's RGBA PNG
    {{"rgb565"}, 16, 0xF800, 0x07E0, 0x001F, 0},  // red and blue lose 3 bits, green 2
};

void expect_same_channel(const channel_layout& got, const channel_layout& want) {
  EXPECT_EQ(got.mask, want.mask);
  EXPECT_EQ(got.shift, want.shift);
  EXPECT_EQ(got.loss, want.loss);
}

class surface_views_test : public ::testing::TestWithParam<format_case> {};

TEST_P(surface_views_test, layout_of_reads_the_formats_channels) {
  const format_case& f = GetParam();
  SDL_Surface* surface =
      SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, f.bits, f.red, f.green, f.blue, f.alpha);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  const rgb_layout got = layout_of(surface->format);
  const rgb_layout want = layout_from_masks(surface->format);
  expect_same_channel(got.red, want.red);
  expect_same_channel(got.green, want.green);
  expect_same_channel(got.blue, want.blue);
  EXPECT_EQ(got.alpha_mask, want.alpha_mask);
  // And so the painters' conversions agree with SDL's on this format.
  for (Uint32 pixel : {0x00000000u, 0xFFFFFFFFu, 0x12345678u, 0x00ABCDEFu, 0x0000F81Fu}) {
    Uint8 r, g, b;
    SDL_GetRGB(pixel, surface->format, &r, &g, &b);
    EXPECT_EQ(decode_channel(pixel, got.red), r) << std::hex << pixel;
    EXPECT_EQ(decode_channel(pixel, got.green), g) << std::hex << pixel;
    EXPECT_EQ(decode_channel(pixel, got.blue), b) << std::hex << pixel;
  }
  EXPECT_EQ(encode_rgb(got, 0x12, 0x34, 0x56), SDL_MapRGB(surface->format, 0x12, 0x34, 0x56));
  SDL_FreeSurface(surface);
}

INSTANTIATE_TEST_SUITE_P(formats, surface_views_test, ::testing::ValuesIn(kFormats),
                         by_case_name());

TEST(surface_views, canvas_and_picture_views_are_the_surfaces_memory) {
  constexpr int kWidth = 3;  // pixels; any small surface
  constexpr int kHeight = 2;
  SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, kWidth, kHeight, 32, 0, 0, 0, 0);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  const canvas_view canvas = canvas_of(surface);
  EXPECT_EQ(canvas.pixels, surface->pixels);
  EXPECT_EQ(canvas.pitch, surface->pitch);
  EXPECT_EQ(canvas.width, kWidth);
  EXPECT_EQ(canvas.height, kHeight);
  const picture_view picture = picture_of(surface);
  EXPECT_EQ(picture.pixels, surface->pixels);
  EXPECT_EQ(picture.pitch, surface->pitch);
  EXPECT_EQ(picture.width, kWidth);
  EXPECT_EQ(picture.height, kHeight);
  EXPECT_EQ(picture.bytes_per_pixel, 4);
  EXPECT_EQ(picture.layout.red.mask, surface->format->Rmask);
  SDL_FreeSurface(surface);
}

}  // namespace
