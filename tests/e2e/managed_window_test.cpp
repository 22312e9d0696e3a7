// The window under a real window manager (openbox) on the screens laptops have: 1366 × 768 and
// 1024 × 768. The window manager frames the window with a title bar and may shrink or maximise it
// before it is shown. Whatever size it ends up with, SDL's drawing window inside it is that size
// before the first frame is drawn (the picture is read after the window is sized, and the frames
// after the picture), and the show is letterboxed 4:3 into it. The window fits the room the desktop
// leaves, frame and all; a --size that does not fit is scaled down keeping its shape, with one
// line. The window carries the picture as its icon. A few cases run again on libsdl1.2-compat
// (SDL 1.2 over SDL2), where the build was given it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/demo_run.h"
#include "support/named_case.h"
#include "support/programs_under_test.h"
#include "support/test_pictures.h"
#include "support/window_manager.h"

namespace {

constexpr auto kStartTimeout = 60s;
constexpr auto kSamplePeriod = 10ms;   // how often the window is looked at while the program starts
constexpr auto kSettle = 1500ms;       // frames at the window's size are on screen by then
constexpr int kLeastLitPixels = 2000;  // the wall's panels, at any of these sizes
constexpr char kTitle[] = "Organ demo";

// openbox's rule that maximises the demo's window as it is shown.
constexpr char kMaximiseRule[] =
    "<application name=\"demo_window\"><maximized>true</maximized></application>";

// What the window's size must be.
enum class expected_size {
  shape,   // the largest of the shape `width` : `height` that fits the screen, frame and all
  exact,   // exactly `width` × `height`
  screen,  // all the screen holds, frame and all (maximised)
};

struct managed_case : named_case {
  const char* screen;
  std::vector<std::string> arguments;
  const char* rules;  // openbox's application rules
  expected_size size;
  int width, height;    // the shape or the exact size
  const char* warning;  // a part of the one line on standard error, or null for none
  bool over_sdl2;       // run on libsdl1.2-compat, SDL 1.2 over SDL2, instead
};

// The pixels of the screen inside `w`, split by the 4:3 box centred in it (a pixel's margin either
// way left out for the rounding).
struct letterbox_look {
  long outside_lit = 0;
  long inside_lit = 0;
};

letterbox_look look_at(const screen_image& screen, const managed_window& w) {
  const bool wide = w.width * 3 > w.height * 4;
  const int box_width = wide ? w.height * 4 / 3 : w.width;
  const int box_height = wide ? w.height : w.width * 3 / 4;
  const int left = (w.width - box_width) / 2;
  const int top = (w.height - box_height) / 2;
  letterbox_look look;
  for (int y = 0; y < w.height; ++y) {
    for (int x = 0; x < w.width; ++x) {
      const bool lit =
          (screen.pixels[static_cast<size_t>(w.y + y) * screen.width + w.x + x] & 0xFFFFFF) != 0;
      const bool inside =
          x > left && x < left + box_width - 1 && y > top && y < top + box_height - 1;
      const bool outside =
          x < left - 1 || x > left + box_width || y < top - 1 || y > top + box_height;
      if (inside) look.inside_lit += lit;
      if (outside) look.outside_lit += lit;
    }
  }
  return look;
}

struct sample {
  test_clock::time_point when;
  managed_window window;
};

// The window, looked at every kSamplePeriod from the moment it is shown until the show runs (its
// first "Seconds: " line); `running` false when the show did not run within kStartTimeout.
std::vector<sample> watch_until_running(demo_run* run, managed_windows* windows, bool* running) {
  std::vector<sample> samples;
  const auto deadline = test_clock::now() + kStartTimeout;
  *running = false;
  while (!*running && test_clock::now() < deadline && !run->process().ended()) {
    if (std::optional<managed_window> w = windows->find(kTitle))
      samples.push_back({test_clock::now(), *w});
    for (const output_line& line : run->process().output_lines())
      *running = *running || line.text.rfind("Seconds: ", 0) == 0;
    std::this_thread::sleep_for(kSamplePeriod);
  }
  return samples;
}

class managed_window_test : public ::testing::TestWithParam<managed_case> {};

TEST_P(managed_window_test, DrawnAtTheSizeTheWindowManagerGaveFromTheFirstFrame) {
  const managed_case& c = GetParam();
  if (c.over_sdl2 && *kSdl12CompatFolder == '\0')
    GTEST_SKIP() << "the build was given no libsdl1.2-compat";
  private_screen screen(c.screen);
  const window_manager openbox(screen.server.display(), c.rules);
  managed_windows windows(screen.server.display());
  std::vector<std::pair<std::string, std::string>> environment;
  if (c.over_sdl2) environment = {{"LD_LIBRARY_PATH", kSdl12CompatFolder}};
  demo_run run(kWindowProgram, screen.server.display(), screen.folder, environment, c.arguments);

  bool running = false;
  const std::vector<sample> samples = watch_until_running(&run, &windows, &running);
  ASSERT_TRUE(running) << run.process().error_text();
  const std::optional<test_clock::time_point> picture_read = run.files()->first_close(kPictureName);
  ASSERT_TRUE(picture_read.has_value());
  int before_frames = 0;
  for (const sample& s : samples) {
    if (s.when < *picture_read) continue;
    ++before_frames;
    EXPECT_LE(s.window.drawing_width, s.window.width) << "drawing window wider than the window";
    EXPECT_LE(s.window.drawing_height, s.window.height) << "drawing window taller than the window";
  }
  EXPECT_GT(before_frames, 0) << "no look at the window between reading the picture and running";

  std::this_thread::sleep_for(kSettle);
  const std::optional<managed_window> w = windows.find(kTitle);
  ASSERT_TRUE(w.has_value());
  const int screen_width = screen.x.screen_width();
  const int screen_height = screen.x.screen_height();
  const int framed_width = w->width + w->frame_left + w->frame_right;
  const int framed_height = w->height + w->frame_top + w->frame_bottom;
  std::printf("[figures] %s on %dx%d: window %dx%d (frame %d,%d,%d,%d), drawing %dx%d\n",
              c.name.c_str(), screen_width, screen_height, w->width, w->height, w->frame_left,
              w->frame_right, w->frame_top, w->frame_bottom, w->drawing_width, w->drawing_height);
  EXPECT_GT(w->frame_top, 0) << "openbox gave the window no title bar";
  EXPECT_EQ(w->drawing_width, w->width);
  EXPECT_EQ(w->drawing_height, w->height);
  EXPECT_LE(framed_width, screen_width);
  EXPECT_LE(framed_height, screen_height);
  switch (c.size) {
    case expected_size::shape:
      // The shape to the pixel, and one side as long as the screen allows.
      EXPECT_LT(std::abs(w->width * c.height - w->height * c.width), std::max(c.width, c.height))
          << w->width << "x" << w->height << " is not " << c.width << ":" << c.height;
      EXPECT_TRUE(framed_width == screen_width || framed_height == screen_height)
          << w->width << "x" << w->height << " could be larger";
      break;
    case expected_size::exact:
      EXPECT_EQ(w->width, c.width);
      EXPECT_EQ(w->height, c.height);
      break;
    case expected_size::screen:
      EXPECT_EQ(framed_width, screen_width);
      EXPECT_EQ(framed_height, screen_height);
      break;
  }

  const letterbox_look look = look_at(screen.x.grab_screen(), *w);
  EXPECT_EQ(look.outside_lit, 0) << "the bars are exactly black";
  EXPECT_GT(look.inside_lit, kLeastLitPixels) << "the show is drawn between them";

  run.expect_leaving_with(c.warning);
}

INSTANTIATE_TEST_SUITE_P(
    Openbox, managed_window_test,
    ::testing::Values(
        managed_case{"DefaultOnA1366x768Screen",
                     "1366x768x24",
                     {},
                     "",
                     expected_size::shape,
                     4,
                     3,
                     nullptr,
                     false},
        managed_case{"DefaultOnA1024x768Screen",
                     "1024x768x24",
                     {},
                     "",
                     expected_size::shape,
                     4,
                     3,
                     nullptr,
                     false},
        managed_case{"GivenSizeThatFits",
                     "1366x768x24",
                     {"--size", "800x600"},
                     "",
                     expected_size::exact,
                     800,
                     600,
                     nullptr,
                     false},
        managed_case{"GivenWideSizeThatFits",
                     "1024x768x24",
                     {"--size", "960x540"},
                     "",
                     expected_size::exact,
                     960,
                     540,
                     nullptr,
                     false},
        managed_case{"TallSizeScaledDown",
                     "1366x768x24",
                     {"--size", "800x1200"},
                     "",
                     expected_size::shape,
                     2,
                     3,
                     "window size 800x1200 does not fit",
                     false},
        managed_case{"ScreenSizeScaledDownForTheFrame",
                     "1366x768x24",
                     {"--size", "1366x768"},
                     "",
                     expected_size::shape,
                     1366,
                     768,
                     "window size 1366x768 does not fit",
                     false},
        managed_case{"LargestSizeScaledDown",
                     "1024x768x24",
                     {"--size", "16384x16384"},
                     "",
                     expected_size::shape,
                     1,
                     1,
                     "window size 16384x16384 does not fit",
                     false},
        managed_case{"MaximisedAsItIsShown",
                     "1366x768x24",
                     {},
                     kMaximiseRule,
                     expected_size::screen,
                     0,
                     0,
                     nullptr,
                     false},
        managed_case{"MaximisedOnA1024x768Screen",
                     "1024x768x24",
                     {},
                     kMaximiseRule,
                     expected_size::screen,
                     0,
                     0,
                     nullptr,
                     false},
        managed_case{
            "DefaultOverSdl2", "1366x768x24", {}, "", expected_size::shape, 4, 3, nullptr, true},
        managed_case{"TallSizeScaledDownOverSdl2",
                     "1366x768x24",
                     {"--size", "800x1200"},
                     "",
                     expected_size::shape,
                     2,
                     3,
                     "window size 800x1200 does not fit",
                     true}),
    by_case_name());

// The mean colour of the quarter (`qx`, `qy`) of a `width` × `height` picture whose pixel at
// (x, y) `rgb_at` gives as 0xRRGGBB, per channel.
template <typename Pixel>
std::vector<double> quarter_mean(int width, int height, int qx, int qy, Pixel rgb_at) {
  std::vector<double> sums(3, 0.0);
  long count = 0;
  for (int y = qy * height / 2; y < (qy + 1) * height / 2; ++y) {
    for (int x = qx * width / 2; x < (qx + 1) * width / 2; ++x) {
      const uint32_t p = rgb_at(x, y);
      for (int c = 0; c < 3; ++c) sums[c] += (p >> (16 - 8 * c)) & 0xFF;
      ++count;
    }
  }
  for (double& s : sums) s /= count;
  return sums;
}

// The window's icon is the picture: at the sizes desktops draw icons at, opaque, each quarter of
// it the colour of the same quarter of the picture on average.
TEST(WindowIcon, IsThePictureAtTheSizesDesktopsUse) {
  constexpr int kRequiredSides[] = {16, 32, 48};
  constexpr double kMostChannelDifference = 12;  // of 255, on a quarter's mean
  private_screen screen("1366x768x24");
  const window_manager openbox(screen.server.display());
  managed_windows windows(screen.server.display());
  demo_run run(kWindowProgram, screen.server.display(), screen.folder);
  ASSERT_TRUE(run.wait_until_running(kStartTimeout)) << run.process().error_text();
  const std::optional<managed_window> w = windows.find(kTitle);
  ASSERT_TRUE(w.has_value());
  const std::vector<icon_image> icons = windows.icons(w->id);

  const decoded_picture picture = read_png_rgb(std::string(kBuildDataFolder) + "/" + kPictureName);
  ASSERT_EQ(picture.width, picture.height) << "the comparison below takes a square picture";
  const auto picture_at = [&](int x, int y) {
    const uint8_t* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
    return static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
  };
  for (const int side : kRequiredSides) {
    const auto icon = std::find_if(icons.begin(), icons.end(), [&](const icon_image& i) {
      return i.width == side && i.height == side;
    });
    ASSERT_NE(icon, icons.end()) << "no " << side << "x" << side << " icon among " << icons.size();
    for (const uint32_t p : icon->pixels) ASSERT_EQ(p >> 24, 0xFFu) << "a transparent pixel";
    const auto icon_at = [&](int x, int y) { return icon->pixels[y * side + x] & 0xFFFFFF; };
    for (int qy = 0; qy < 2; ++qy) {
      for (int qx = 0; qx < 2; ++qx) {
        const std::vector<double> want =
            quarter_mean(picture.width, picture.height, qx, qy, picture_at);
        const std::vector<double> got = quarter_mean(side, side, qx, qy, icon_at);
        for (int c = 0; c < 3; ++c) {
          EXPECT_NEAR(got[c], want[c], kMostChannelDifference)
              << side << "x" << side << " icon, quarter " << qx << "," << qy << ", channel " << c;
        }
      }
    }
  }
  ASSERT_TRUE(run.leave_with_escape());
  EXPECT_EQ(run.process().exit_status(), 0);
}

}  // namespace
