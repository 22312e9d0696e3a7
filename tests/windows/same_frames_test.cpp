// The Windows build draws what the Linux build draws: demo_capture.exe under wine and the Linux
// demo_capture record the same show times with the same seed, each on an X server of its own, and
// their frames are compared pixel by pixel once decoded.
//
// One part of the show differs by design. The particles draw their random numbers from the
// platform's own C library, and msvcrt's rand is not glibc's: from the same seed the fountains
// differ, and so does the last panel, which the last particle's colour tints. So the frames are
// compared twice:
//   - with the Linux capture's own rand: equal byte for byte before the fountains and after the
//     last panel; in the fountains' window equal outside the area the particles can reach (worked
//     out from their kinematics below), with lit pixels at each of the four fountains in both;
//   - with msvcrt's generator preloaded into the Linux capture (msvcrt_rand.cpp): equal byte for
//     byte everywhere. What differed above is then the random numbers and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "schedule/frame_schedule.h"
#include "support/demo_run.h"
#include "support/programs_under_test.h"
#include "support/test_pictures.h"
#include "support/wine_run.h"

namespace {

constexpr char kScreen[] = "1024x768x24";
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr char kSeed[] = "1";
constexpr auto kCaptureTimeout = 300s;

// ---- Where the particles can be -----------------------------------------------------------------
// The fountains' particles as the show moves them: born at (1.5, 1.5, 0) in their fountain's frame
// with each speed component ±k / 12800 (k < 400); every run the downward pull grows by 0.0005 and
// is added to the speed, the speed to the place. A life of at most 1.2475 burning at least 0.04 a
// run is over after 32 runs, the last one drawn. The fountains stand 1, 2, 3 and 4 units left of
// the origin plus their birth place, lifted 0.5, and the particles are drawn 4 units behind their
// place after the frame's step of 1 unit back; the projection is 45° high at 4:3.
constexpr double kBirthX = 1.5;
constexpr double kBirthY = 1.5;
constexpr double kFountainLift = 0.5;
constexpr double kFirstFountainX = -3.0;
constexpr double kFountainSpacing = 1.0;
constexpr int kFountains = 4;
constexpr double kEyeZ = -5.0;  // the frame's step back (1) and the particles' depth (4)
constexpr double kMaxSpeed = 399.0 / 12800.0;
constexpr double kPullStep = 0.0005;
constexpr int kMaxRuns = 32;
constexpr double kFieldOfViewDeg = 45.0;
constexpr double kAspect = 4.0 / 3.0;
constexpr double kDegreesPerHalfTurn = 180.0;
// The particle square's half side (0.1 scaled by 0.08) seen from the nearest depth, 4 units, plus
// a pixel for rasterisation: how far a particle's pixels reach past its centre.
constexpr int kParticleReachPx = 3;
constexpr int kBirthSpotPx = 8;  // the square around a fountain's birth place that must be lit

constexpr Sint32 kFountainsFromMs = 28500;  // the particles' window
constexpr Sint32 kFountainsToMs = 46999;
constexpr Sint32 kLastPanelToMs = 58999;  // the last panel, which the last particle's colour tints

struct box {
  int left, top, right, bottom;  // pixels, rows from the top, inclusive
  bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The pixel a point of eye space projects to, as (column, row from the top).
std::pair<double, double> project(double x, double y, double z) {
  const double f = 1.0 / std::tan(kFieldOfViewDeg / 2 * M_PI / kDegreesPerHalfTurn);
  const double ndc_x = f / kAspect * x / -z;
  const double ndc_y = f * y / -z;
  return {(ndc_x + 1) / 2 * kWidth, (1 - ndc_y) / 2 * kHeight};
}

// Where fountain `k`'s particles can be drawn once the fountains have run `runs` times.
box fountain_area(int k, int runs) {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  const double base_x = kFirstFountainX + k * kFountainSpacing + kBirthX;
  const double base_y = kFountainLift + kBirthY;
  for (int j = 1; j <= std::min(runs, kMaxRuns); ++j) {
    const double spread = j * kMaxSpeed;
    const double fall = kPullStep * j * (j + 1) * (j + 2) / 6;  // the sum of the pulls so far
    for (double x : {base_x - spread, base_x + spread})
      for (double y : {base_y - spread - fall, base_y + spread - fall})
        for (double z : {kEyeZ - spread, kEyeZ + spread}) {
          const auto [col, row] = project(x, y, z);
          left = std::min(left, col), right = std::max(right, col);
          top = std::min(top, row), bottom = std::max(bottom, row);
        }
  }
  return {static_cast<int>(std::floor(left)) - kParticleReachPx,
          static_cast<int>(std::floor(top)) - kParticleReachPx,
          static_cast<int>(std::ceil(right)) + kParticleReachPx,
          static_cast<int>(std::ceil(bottom)) + kParticleReachPx};
}

box birth_spot(int k) {
  const auto [col, row] =
      project(kFirstFountainX + k * kFountainSpacing + kBirthX, kFountainLift + kBirthY, kEyeZ);
  const int x = static_cast<int>(std::lround(col));
  const int y = static_cast<int>(std::lround(row));
  return {x - kBirthSpotPx, y - kBirthSpotPx, x + kBirthSpotPx, y + kBirthSpotPx};
}

// ---- Frames -------------------------------------------------------------------------------------

struct pixel_comparison {
  long differing = 0;                   // pixels that differ
  long differing_kept = 0;              // of them, outside the boxes `ignore` lists
  box spread{kWidth, kHeight, -1, -1};  // around the differing pixels
};

pixel_comparison compare(const decoded_picture& a, const decoded_picture& b,
                         const std::vector<box>& ignore) {
  pixel_comparison c;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const size_t at = (static_cast<size_t>(y) * kWidth + x) * 3;
      if (std::equal(&a.rgb[at], &a.rgb[at + 3], &b.rgb[at])) continue;
      ++c.differing;
      c.spread = {std::min(c.spread.left, x), std::min(c.spread.top, y),
                  std::max(c.spread.right, x), std::max(c.spread.bottom, y)};
      if (std::none_of(ignore.begin(), ignore.end(), [&](const box& b) { return b.holds(x, y); }))
        ++c.differing_kept;
    }
  return c;
}

long lit_pixels(const decoded_picture& p, const box& area) {
  long lit = 0;
  for (int y = std::max(area.top, 0); y <= std::min(area.bottom, kHeight - 1); ++y)
    for (int x = std::max(area.left, 0); x <= std::min(area.right, kWidth - 1); ++x) {
      const size_t at = (static_cast<size_t>(y) * kWidth + x) * 3;
      lit += p.rgb[at] != 0 || p.rgb[at + 1] != 0 || p.rgb[at + 2] != 0;
    }
  return lit;
}

// The frames of one capture, recorded into `folder`/frames.
struct capture {
  work_folder folder;
  std::string frame(const std::string& name) const { return folder.path() + "/frames/" + name; }
};

std::vector<std::string> capture_arguments(int fps, Sint32 from, Sint32 to) {
  return {"--fps", std::to_string(fps), "--seed", kSeed, "--from", std::to_string(from),
          "--to",  std::to_string(to),  "frames/"};
}

// The Linux demo_capture, with `environment` (a preloaded generator) over the test's own.
void capture_on_linux(const capture& out, const std::vector<std::string>& arguments,
                      environment_list environment) {
  x_server server(kScreen);
  demo_run run(kCaptureProgram, server.display(), out.folder, std::move(environment), arguments);
  ASSERT_TRUE(run.process().wait_for_end(kCaptureTimeout));
  ASSERT_EQ(run.process().exit_status(), 0) << run.process().error_text();
}

// ---- The cases ----------------------------------------------------------------------------------

struct schedule_case {
  std::string name;
  int fps;
  Sint32 from, to;  // show times kept
};

void PrintTo(const schedule_case& c, std::ostream* out) {
  *out << c.name;
}

class SameFrames : public ::testing::TestWithParam<schedule_case> {};

TEST_P(SameFrames, AsTheLinuxBuild) {
  const schedule_case& c = GetParam();
  const std::vector<std::string> arguments = capture_arguments(c.fps, c.from, c.to);
  capture windows;
  {
    wine_screen screen(kScreen);
    auto run = run_with_wine(screen.program("demo_capture.exe"), screen.server.display(),
                             windows.folder, {}, arguments);
    ASSERT_TRUE(run->process().wait_for_end(kCaptureTimeout));
    ASSERT_EQ(run->process().exit_status(), 0) << run->process().error_text();
  }
  capture own_rand;
  capture_on_linux(own_rand, arguments, {});
  capture msvcrt_rand;
  capture_on_linux(msvcrt_rand, arguments, {{"LD_PRELOAD", MSVCRT_RAND_LIBRARY}});

  const frame_schedule schedule(c.fps, c.from, c.to);
  const std::vector<std::string> frames = folder_entries(windows.folder.path() + "/frames");
  ASSERT_EQ(frames.size(), static_cast<size_t>(schedule.kept_frames()));
  ASSERT_EQ(folder_entries(own_rand.folder.path() + "/frames"), frames);
  int same = 0, same_with_msvcrt_rand = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    const int n = schedule.first_kept() + static_cast<int>(i);
    const Sint32 t = schedule.show_time(n);
    SCOPED_TRACE(frames[i] + " at show time " + std::to_string(t) + " ms");
    const decoded_picture w = read_png_rgb(windows.frame(frames[i]));
    const pixel_comparison exact = compare(w, read_png_rgb(msvcrt_rand.frame(frames[i])), {});
    EXPECT_EQ(exact.differing, 0) << "differs from Linux with msvcrt's generator";
    same_with_msvcrt_rand += exact.differing == 0;

    const decoded_picture linux_frame = read_png_rgb(own_rand.frame(frames[i]));
    const bool fountains = t >= kFountainsFromMs && t <= kFountainsToMs;
    std::vector<box> areas;
    if (fountains) {
      int runs = 0;  // the fountains' runs up to this frame: one for each frame drawn in the window
      for (int m = 0; m <= n; ++m)
        runs += schedule.show_time(m) >= kFountainsFromMs && schedule.show_time(m) <= t;
      for (int k = 0; k < kFountains; ++k) {
        areas.push_back(fountain_area(k, runs));
        EXPECT_GT(lit_pixels(w, birth_spot(k)), 0) << "no particles at fountain " << k;
        EXPECT_GT(lit_pixels(linux_frame, birth_spot(k)), 0) << "none on Linux at fountain " << k;
      }
    }
    const pixel_comparison own = compare(w, linux_frame, areas);
    same += own.differing == 0;
    if (t < kFountainsFromMs || t > kLastPanelToMs) {
      EXPECT_EQ(own.differing, 0) << "differs from Linux where no random number plays a part";
    } else if (fountains) {
      EXPECT_EQ(own.differing_kept, 0) << "differs from Linux outside the fountains";
    }
    if (own.differing > 0) {
      box reach = own.spread;  // the fountains' areas together, or the differing pixels
      if (fountains) {
        reach = {kWidth, kHeight, -1, -1};
        for (const box& a : areas)
          reach = {std::min(reach.left, a.left), std::min(reach.top, a.top),
                   std::max(reach.right, a.right), std::max(reach.bottom, a.bottom)};
      }
      std::printf(
          "[figures] %s, %d ms: %ld pixels differ from Linux's own rand, within "
          "(%d, %d)-(%d, %d); %s (%d, %d)-(%d, %d)\n",
          c.name.c_str(), t, own.differing, own.spread.left, own.spread.top, own.spread.right,
          own.spread.bottom, fountains ? "the particles can reach" : "the last panel's tint",
          reach.left, reach.top, reach.right, reach.bottom);
    }
  }
  std::printf(
      "[figures] %s: %zu frames (%d to %d ms); %d equal to Linux's with its own rand, %d "
      "equal to Linux's with msvcrt's generator\n",
      c.name.c_str(), frames.size(), schedule.show_time(schedule.first_kept()),
      schedule.show_time(schedule.first_kept() + schedule.kept_frames() - 1), same,
      same_with_msvcrt_rand);
}

INSTANTIATE_TEST_SUITE_P(
    Schedules, SameFrames,
    ::testing::Values(
        // The whole show, one frame a second: every window, and the fountains from their first run.
        schedule_case{"EverySecond", 1, INT32_MIN, INT32_MAX},
        // The panel wall at the live rate: 25 coats piled on the canvas between its clears.
        schedule_case{"WallAt25Fps", 25, 1500, 2500}),
    [](const auto& info) { return info.param.name; });

}  // namespace
