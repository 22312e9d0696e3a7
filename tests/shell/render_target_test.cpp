// The render target on the real display: at the box's size a frame goes straight to the window;
// at a smaller render size, through a framebuffer object and a blit or through the copy from the
// back buffer, it fills the same box with the same picture, softer, and puts back all the GL state
// the show keeps from frame to frame.
#include <SDL/SDL_opengl.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/output.h"
#include "shell/render_target.h"
#include "shell/shell.h"
#include "show/show_frame.h"

namespace {

constexpr Sint32 kWallTime = 4980;  // the wall fills the screen
constexpr Render_Size kSmaller{740, 555};
// Per channel, averaged over the picture: how far a picture scaled up from 740 × 555 may stray
// from the one drawn at every pixel (softer edges of panels, the canvas's fine lines).
constexpr double kMostMeanDifference = 12.0;  // levels of 255
// Of the pixels beyond the smaller frame's own corner, lit in the frame drawn at every pixel and
// in the scaled one alike: the scaled picture reaches the box's far edges.
constexpr double kMostLitShareDifference = 0.05;

std::array<GLint, 4> viewport() {
  std::array<GLint, 4> v{};
  glGetIntegerv(GL_VIEWPORT, v.data());
  return v;
}

double mean_difference(const std::vector<Uint8>& a, const std::vector<Uint8>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(a[i] - b[i]);
  return sum / static_cast<double>(a.size());
}

// The share of lit pixels above and right of the smaller frame's own corner (rows from the
// bottom), which a frame left unscaled would leave black.
double lit_share_beyond_corner(const std::vector<Uint8>& frame) {
  long lit = 0;
  long all = 0;
  for (int y = kSmaller.height; y < kScreenHeight; ++y) {
    for (int x = kSmaller.width; x < kScreenWidth; ++x) {
      const Uint8* p = frame.data() + 3 * (static_cast<size_t>(y) * kScreenWidth + x);
      lit += p[0] != 0 || p[1] != 0 || p[2] != 0;
      ++all;
    }
  }
  return static_cast<double>(lit) / all;
}

class render_target_test : public show_test {
 protected:
  void TearDown() override {
    Prefer_Back_Buffer_Copy(false);
    Begin_Render({kScreenWidth, kScreenHeight});
  }

  // The frame at the wall's time, drawn at `size`, as the window's back buffer holds it.
  std::vector<Uint8> frame_at(const Render_Size& size) {
    Begin_Render(size);
    run_frame(*show, kWallTime);
    Finish_Render();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return read_frame();
  }
};

TEST_F(render_target_test, AtTheBoxSizeTheFrameGoesStraightToTheWindow) {
  frame_at({kScreenWidth, kScreenHeight});
  EXPECT_EQ(Current_Render_Way(), Render_Way::straight);
  EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, kScreenWidth, kScreenHeight}));
}

struct way_case {
  const char* what;
  bool copy;
  Render_Way way;
};

class render_way_test : public render_target_test,
                        public ::testing::WithParamInterface<way_case> {};

TEST_P(render_way_test, ASmallerFrameFillsTheSameBoxWithTheSamePicture) {
  const way_case& c = GetParam();
  const std::vector<Uint8> full = frame_at({kScreenWidth, kScreenHeight});
  Prefer_Back_Buffer_Copy(c.copy);
  const std::vector<Uint8> scaled = frame_at(kSmaller);
  EXPECT_EQ(Current_Render_Way(), c.way) << c.what;
  EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, kSmaller.width, kSmaller.height})) << c.what;
  const double lit_full = lit_share_beyond_corner(full);
  const double lit_scaled = lit_share_beyond_corner(scaled);
  EXPECT_GT(lit_full, kMostLitShareDifference) << "the wall reaches the corner";
  EXPECT_NEAR(lit_scaled, lit_full, kMostLitShareDifference) << c.what << ": the box is filled";
  const double difference = mean_difference(full, scaled);
  EXPECT_LT(difference, kMostMeanDifference) << c.what;
  std::printf("%s: mean difference from the full-size frame %.2f levels\n", c.what, difference);
}

TEST_P(render_way_test, TheScalingPassPutsBackTheShowsState) {
  const way_case& c = GetParam();
  Prefer_Back_Buffer_Copy(c.copy);
  Begin_Render(kSmaller);
  run_frame(*show, kWallTime);
  // What the show left, as the next frame finds it.
  const std::array<GLfloat, 4> colour = current_color();
  const std::array<GLfloat, 16> modelview = modelview_matrix();
  GLint texture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  const std::array<GLboolean, 4> enabled{glIsEnabled(GL_BLEND), glIsEnabled(GL_TEXTURE_2D),
                                         glIsEnabled(GL_LIGHTING), glIsEnabled(GL_DEPTH_TEST)};
  Finish_Render();
  EXPECT_EQ(current_color(), colour) << c.what;
  EXPECT_EQ(modelview_matrix(), modelview) << c.what;
  GLint texture_after = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture_after);
  EXPECT_EQ(texture_after, texture) << c.what;
  GLint mode_after = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode_after);
  EXPECT_EQ(mode_after, mode) << c.what;
  const std::array<GLboolean, 4> enabled_after{glIsEnabled(GL_BLEND), glIsEnabled(GL_TEXTURE_2D),
                                               glIsEnabled(GL_LIGHTING),
                                               glIsEnabled(GL_DEPTH_TEST)};
  EXPECT_EQ(enabled_after, enabled) << c.what;
  EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, kSmaller.width, kSmaller.height})) << c.what;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.what;
}

// On a drawable wider than 4:3 the bars beside the box are black after the scaling pass, whatever
// the back buffer held there before (white here), and in the copy's way also where the smaller
// frame was first drawn into the corner.
TEST_P(render_way_test, TheBarsBesideTheBoxAreBlack) {
  const way_case& c = GetParam();
  constexpr int kBarWidth = 128;  // pixels on each side of the 1024 × 768 box
  constexpr int kWideWidth = kScreenWidth + 2 * kBarWidth;
  ASSERT_TRUE(Resize_Drawable(kWideWidth, kScreenHeight, kScreenBits, SDL_OPENGL));
  Set_Output_Size(kWideWidth, kScreenHeight);
  glPushAttrib(GL_COLOR_BUFFER_BIT);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glPopAttrib();
  Prefer_Back_Buffer_Copy(c.copy);
  Begin_Render(kSmaller);
  run_frame(*show, kWallTime);
  Finish_Render();
  EXPECT_EQ(Current_Render_Way(), c.way) << c.what;
  std::vector<Uint8> pixels(3 * static_cast<size_t>(kWideWidth) * kScreenHeight);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWideWidth, kScreenHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  long lit_in_bars = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kWideWidth; ++x) {
      if (x >= kBarWidth && x < kBarWidth + kScreenWidth) continue;
      const Uint8* p = pixels.data() + 3 * (static_cast<size_t>(y) * kWideWidth + x);
      lit_in_bars += p[0] != 0 || p[1] != 0 || p[2] != 0;
    }
  }
  EXPECT_EQ(lit_in_bars, 0) << c.what;
  EXPECT_GT(lit_share_beyond_corner(read_frame()), 0.0) << c.what << ": the box holds the show";
  ASSERT_TRUE(Resize_Drawable(kScreenWidth, kScreenHeight, kScreenBits, SDL_OPENGL));
  Set_Output_Size(kScreenWidth, kScreenHeight);
}

const way_case kWays[] = {
    {"framebuffer object and blit", false, Render_Way::framebuffer},
    {"copy from the back buffer", true, Render_Way::copy},
};

INSTANTIATE_TEST_SUITE_P(Ways, render_way_test, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<way_case>& info) {
                           return std::string(info.param.copy ? "CopyFromTheBackBuffer"
                                                              : "FramebufferAndBlit");
                         });

}  // namespace
