// Loading the picture: whatever layout the PNG file has, the painters get 4-byte pixels without a
// palette, colour for colour.
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/platform.h"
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

}  // namespace
