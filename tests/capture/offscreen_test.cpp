// Frames of other sizes, drawn into the off-screen target: the same picture with more detail. The
// show is run twice through the same show times from the same start, once into the 1024 × 768
// window and once into a 2048 × 1536 target; averaged 2 × 2, the large frames agree with the
// window's within a few levels in every 16 × 16 block, in every window of the timeline. A
// 1920 × 1080 target holds the picture in its middle 1440 columns, between bars of exactly black.
#include <SDL/SDL_opengl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture/back_buffer.h"
#include "capture/offscreen_target.h"
#include "shell/frame.h"
#include "shell/output.h"
#include "shell/shell.h"
#include "show/intro.h"
#include "support/test_display.h"

namespace {

constexpr unsigned kParticleSeed = 4242;
constexpr int kBlock = 16;  // pixels a side of the blocks compared
// The mean difference a block's channel may show: edges of panels and particles fall on other
// pixels at twice the size (the first frame of the wall, full of small panels, differs most).
constexpr double kMostBlockLevels = 8;
constexpr int kNearTheEdge = 8;  // pixels: the wall's first frame lit that close to the bars

// Show times in every window of the timeline, in the order the show reaches them.
const std::vector<Sint32> kShowTimes = {500,   4980,  12000, 13000, 18500, 19000,
                                        23980, 28500, 34980, 46999, 47000, 51980};

struct frame {
  int width, height;
  std::vector<Uint8> bgrx;  // as read_back_buffer leaves it
  int channel(int x, int y, int c) const {
    return bgrx[(static_cast<size_t>(y) * width + x) * kBackBufferPixelBytes + c];
  }
};

// The show's frames at kShowTimes, drawn into a `width` × `height` target (the window itself at
// its own size), from the GL state found on entry, which is put back afterwards.
std::vector<frame> run_show(int width, int height) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  srand(kParticleSeed);
  std::vector<frame> frames;
  {
    offscreen_target target;
    if (width != kScreenWidth || height != kScreenHeight) {
      std::string error;
      EXPECT_TRUE(target.open(width, height, &error)) << error;
      if (!error.empty()) return frames;
    }
    intro show;
    for (Sint32 t : kShowTimes) {
      draw_frame(show, t);
      frame f{Output_Width(), Output_Height(), {}};
      read_back_buffer(&f.bgrx);
      frames.push_back(std::move(f));
    }
  }
  glPopAttrib();
  glLoadIdentity();
  return frames;
}

class offscreen_test : public display_test {};

TEST_F(offscreen_test, TwiceTheSizeAveragedIsTheWindowsPicture) {
  const std::vector<frame> small = run_show(kScreenWidth, kScreenHeight);
  const std::vector<frame> large = run_show(2 * kScreenWidth, 2 * kScreenHeight);
  ASSERT_EQ(large.size(), small.size());
  for (size_t n = 0; n < small.size(); ++n) {
    ASSERT_EQ(large[n].width, 2 * kScreenWidth);
    double worst = 0;
    double total = 0;
    int blocks = 0;
    for (int by = 0; by < kScreenHeight; by += kBlock) {
      for (int bx = 0; bx < kScreenWidth; bx += kBlock) {
        for (int c = 0; c < 3; ++c) {
          long small_sum = 0;
          long large_sum = 0;  // four large pixels for each small one
          for (int y = by; y < by + kBlock; ++y) {
            for (int x = bx; x < bx + kBlock; ++x) {
              small_sum += small[n].channel(x, y, c);
              for (int d = 0; d < 4; ++d) {
                large_sum += large[n].channel(2 * x + d % 2, 2 * y + d / 2, c);
              }
            }
          }
          const double difference =
              std::abs(small_sum - large_sum / 4.0) / static_cast<double>(kBlock * kBlock);
          worst = std::max(worst, difference);
          total += difference;
          ++blocks;
        }
      }
    }
    std::printf(
        "[figures] show time %d: 2048x1536 averaged 2x2 against 1024x768, per 16x16 "
        "block: worst %.2f levels, mean %.3f\n",
        kShowTimes[n], worst, total / blocks);
    EXPECT_LE(worst, kMostBlockLevels) << "show time " << kShowTimes[n];
  }
}

TEST_F(offscreen_test, WideFramesHaveExactlyBlackBarsBesideThePicture) {
  constexpr int kWidth = 1920;
  constexpr int kHeight = 1080;
  constexpr int kBar = 240;
  const std::vector<frame> frames = run_show(kWidth, kHeight);
  ASSERT_EQ(frames.size(), kShowTimes.size());
  for (size_t n = 0; n < frames.size(); ++n) {
    long bar_lit = 0;
    int left = kWidth;
    int right = -1;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const bool lit =
            frames[n].channel(x, y, 0) || frames[n].channel(x, y, 1) || frames[n].channel(x, y, 2);
        if (!lit) continue;
        if (x < kBar || x >= kWidth - kBar) ++bar_lit;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    EXPECT_EQ(bar_lit, 0) << "show time " << kShowTimes[n];
    if (kShowTimes[n] == 500) {
      // The first frame's wall reaches over every edge of the picture: it fills the middle.
      EXPECT_GE(left, kBar);
      EXPECT_LE(left, kBar + kNearTheEdge);
      EXPECT_LE(right, kWidth - kBar - 1);
      EXPECT_GE(right, kWidth - kBar - 1 - kNearTheEdge);
    }
  }
  // Afterwards the window is the drawable again.
  EXPECT_EQ(Output_Width(), kScreenWidth);
  EXPECT_EQ(Output_Height(), kScreenHeight);
}

}  // namespace
