// Loading the picture: whatever layout the PNG file has, the painters get 4-byte pixels without a
// palette, colour for colour.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/png_header.h"
#include "support/hostile_files.h"
#include "support/test_pictures.h"
#include "support/work_folder.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

struct layout_case {
  const char* name;
  png_layout layout;
};

TEST(LoadPicture, EveryLayoutBecomes32BitColourForColour) {
  const layout_case cases[] = {{"rgba", png_layout::rgba},
                               {"rgb", png_layout::rgb},
                               {"grey", png_layout::grey},
                               {"palette", png_layout::palette}};
  const work_folder folder(false);
  for (const layout_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.path() + "/" + c.name + ".png";
    write_pattern_png(path, c.layout, kWidth, kHeight);
    std::string error;
    SDL_Surface* picture = Load_Picture(path, &error);
    ASSERT_NE(picture, nullptr) << error;
    ASSERT_EQ(picture->format->BytesPerPixel, 4);
    EXPECT_EQ(picture->format->palette, nullptr);
    ASSERT_EQ(picture->w, kWidth);
    ASSERT_EQ(picture->h, kHeight);
    size_t wrong = 0;
    for (int y = 0; y < picture->h; ++y) {
      const auto* row = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch;
      for (int x = 0; x < picture->w; ++x) {
        Uint32 word;
        std::memcpy(&word, row + 4 * x, sizeof word);
        Uint8 r, g, b;
        SDL_GetRGB(word, picture->format, &r, &g, &b);
        wrong += (Uint32{r} << 16 | Uint32{g} << 8 | b) != pattern_color(c.layout, x, y);
      }
    }
    EXPECT_EQ(wrong, 0u);
    SDL_FreeSurface(picture);
  }
}

TEST(LoadPicture, AFileThatIsNoPictureGivesAReasonNamingIt) {
  const work_folder folder(false);
  const std::string path = folder.path() + "/text.png";
  folder.write_file("text.png", "this is no picture\n");
  std::string error;
  EXPECT_EQ(Load_Picture(path, &error), nullptr);
  EXPECT_NE(error.find(path), std::string::npos) << error;
}

// The size comes from the header alone, whatever the pixel data behind it; anything that is not a
// whole PNG header gives none.
TEST(PngHeader, GivesTheClaimedSizeOrNothing) {
  const struct {
    uint32_t width, height;
  } sizes[] = {{1, 1}, {256, 256}, {16384, 16384}, {20000, 1}, {0xFFFFFFFFu, 7}};
  for (const auto& size : sizes) {
    const std::string png = png_claiming(size.width, size.height);
    Png_Size read;
    ASSERT_TRUE(
        Read_Png_Size(reinterpret_cast<const unsigned char*>(png.data()), png.size(), &read));
    EXPECT_EQ(read.width, size.width);
    EXPECT_EQ(read.height, size.height);
  }
  const std::string png = png_claiming(64, 64);
  std::string wrong_length = png;
  wrong_length[11] = 14;  // the IHDR chunk's length
  const std::string not_png[] = {"",
                                 "this is no picture",
                                 png.substr(0, kPngHeaderBytes - 1),
                                 "\x89PNG\r\n\x1a\n",
                                 wrong_length,
                                 "\x89PNG\r\n\x1a\n" + png.substr(16)};
  for (const std::string& bytes : not_png) {
    Png_Size read;
    EXPECT_FALSE(
        Read_Png_Size(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &read))
        << ::testing::PrintToString(bytes);
  }
}

// A picture beyond the bound, or not a file, is refused with a line that says so, before anything
// is decoded.
TEST(LoadPicture, RefusesWhatItMustNotDecode) {
  const work_folder folder(false);
  const struct {
    const char* name;
    std::string bytes;  // "" for a folder
    const char* says;
  } cases[] = {
      {"big.png", png_claiming(16384, 16384, 16, 6),
       "16384x16384 pixels; the demo takes pictures of up to 4096x4096"},
      {"wide.png", png_claiming(4097, 1), "4097x1"},
      {"empty.png", png_claiming(0, 5), "0x5"},
      {"folder.png", "", "is a folder, not a file"},
  };
  for (const auto& c : cases) {
    const std::string path = folder.path() + "/" + c.name;
    if (c.bytes.empty()) {
      folder.write_file(std::string(c.name) + "/inside", "x");
    } else {
      folder.write_file(c.name, c.bytes);
    }
    std::string error;
    EXPECT_EQ(Load_Picture(path, &error), nullptr) << c.name;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
