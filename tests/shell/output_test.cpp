// The output on the real display: the 1024 × 768 window starts with the viewport a new context
// has and keeps it, and a drawable of another shape draws the show into its 4:3 box with exactly
// black bars around it.
#include <SDL/SDL_opengl.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "shell/output.h"
#include "shell/shell.h"
#include "show/show_frame.h"

namespace {

constexpr Sint32 kWallTime = 4980;  // the wall fills the screen

std::array<GLint, 4> viewport() {
  std::array<GLint, 4> v{};
  glGetIntegerv(GL_VIEWPORT, v.data());
  return v;
}

// The pixel at column `x`, row `y` from the bottom, of a frame as read_frame returns it.
const Uint8* pixel(const std::vector<Uint8>& frame, int x, int y) {
  return frame.data() + 3 * (static_cast<size_t>(y) * kScreenWidth + x);
}

class output_test : public show_test {
 protected:
  void TearDown() override { Set_Output_Size(kScreenWidth, kScreenHeight); }
};

TEST_F(output_test, TheDefaultWindowIsItsOwnViewport) {
  EXPECT_EQ(Output_Width(), kScreenWidth);
  EXPECT_EQ(Output_Height(), kScreenHeight);
  const std::array<GLint, 4> whole{0, 0, kScreenWidth, kScreenHeight};
  EXPECT_EQ(viewport(), whole);
}

TEST_F(output_test, AWiderDrawableShowsThePictureBetweenBlackBars) {
  // The lower 1024 × 600 of the window as the drawable: a box of 800 × 600 with 112 columns of
  // bar on each side.
  constexpr int kHeight = 600;
  constexpr int kBar = 112;
  run_frame(*show, kWallTime);
  const std::vector<Uint8> whole = read_frame();
  long whole_pixels_lit = 0;
  for (size_t i = 0; i < whole.size(); i += 3) {
    whole_pixels_lit += whole[i] != 0 || whole[i + 1] != 0 || whole[i + 2] != 0;
  }

  Set_Output_Size(kScreenWidth, kHeight);
  const std::array<GLint, 4> box{kBar, 0, kScreenWidth - 2 * kBar, kHeight};
  ASSERT_EQ(viewport(), box);
  run_frame(*show, kWallTime);
  const std::vector<Uint8> frame = read_frame();

  long bar_pixels_lit = 0;
  long box_pixels_lit = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const Uint8* p = pixel(frame, x, y);
      const bool lit = p[0] != 0 || p[1] != 0 || p[2] != 0;
      const bool in_bar = x < kBar || x >= kScreenWidth - kBar;
      (in_bar ? bar_pixels_lit : box_pixels_lit) += lit;
    }
  }
  EXPECT_EQ(bar_pixels_lit, 0) << "the bars are exactly black";
  // The same picture, smaller: the wall lights the same share of the box as of the whole window.
  const double whole_share = static_cast<double>(whole_pixels_lit) / (kScreenWidth * kScreenHeight);
  const double box_share = static_cast<double>(box_pixels_lit) / (box[2] * box[3]);
  EXPECT_GT(whole_share, 0.2);
  EXPECT_NEAR(box_share, whole_share, 0.03);
}

TEST_F(output_test, BackToTheWholeWindowTheViewportIsItAgain) {
  Set_Output_Size(kScreenWidth, 600);
  Set_Output_Size(kScreenWidth, kScreenHeight);
  const std::array<GLint, 4> whole{0, 0, kScreenWidth, kScreenHeight};
  EXPECT_EQ(viewport(), whole);
  EXPECT_EQ(Output_Height(), kScreenHeight);
}

}  // namespace
