// A window nobody can see draws nothing: demo_window's window taken off the screen (unmapped, as a
// window manager does when it minimises one; SDL reports it with its active event) counts no
// frames in its progress lines while it is away, its show's seconds go on, and frames come back
// once the window is on the screen again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/demo_run.h"
#include "support/programs_under_test.h"

namespace {

constexpr char kTitle[] = "Organ demo";
constexpr auto kStartTimeout = 60s;
constexpr auto kAway = 5s;        // how long the window stays off the screen
constexpr auto kSettle = 1500ms;  // the progress period under way when the window goes or comes
constexpr auto kBack = 4s;        // frames are counted again within this

// The programs' window on `display`, by its title, as xdotool names it; "" when there is none.
std::string window_id(const std::string& display) {
  const std::string command =
      "DISPLAY=" + display + " xdotool search --name '^" + std::string(kTitle) + "$' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  char buffer[64] = {};
  if (!pipe || fgets(buffer, sizeof buffer, pipe.get()) == nullptr) return "";
  std::string id = buffer;
  while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
  return id;
}

bool xdotool(const std::string& display, const std::string& what, const std::string& window) {
  const std::string command = "DISPLAY=" + display + " xdotool " + what + " " + window;
  return std::system(command.c_str()) == 0;
}

TEST(minimised_window, DrawsNoFrameWhileAwayAndComesBack) {
  private_screen screen("1024x768x24");
  demo_run run(kWindowProgram, screen.server.display(), screen.folder);
  ASSERT_TRUE(run.wait_until_running(kStartTimeout)) << run.process().error_text();
  const std::string window = window_id(screen.server.display());
  ASSERT_FALSE(window.empty()) << "no window titled " << kTitle;

  ASSERT_TRUE(xdotool(screen.server.display(), "windowunmap", window));
  const test_clock::time_point gone = test_clock::now();
  std::this_thread::sleep_for(kAway);
  ASSERT_TRUE(xdotool(screen.server.display(), "windowmap", window));
  const test_clock::time_point shown = test_clock::now();
  std::this_thread::sleep_for(kBack);
  EXPECT_TRUE(run.leave_with_escape());
  ASSERT_TRUE(run.process().wait_for_end(20s));

  std::string problem;
  const std::vector<progress_pair> pairs = progress_pairs(run.process().output_lines(), &problem);
  EXPECT_TRUE(problem.empty()) << problem;
  int away_pairs = 0;
  int frames_away = 0;
  int frames_back = 0;
  int last_seconds = -1;
  bool seconds_go_on = true;
  for (const progress_pair& p : pairs) {
    // Whole progress periods inside the time away, and those after the window came back.
    if (p.arrived > gone + kSettle && p.arrived < shown) {
      ++away_pairs;
      frames_away += p.fps;
    }
    if (p.arrived > shown + kSettle) frames_back += p.fps;
    seconds_go_on = seconds_go_on && p.seconds > last_seconds;
    last_seconds = p.seconds;
  }
  EXPECT_GE(away_pairs, 2) << "progress lines go on while the window is away";
  EXPECT_EQ(frames_away, 0) << "frames drawn while the window was off the screen";
  EXPECT_GT(frames_back, 0) << "no frames once the window was back";
  EXPECT_TRUE(seconds_go_on) << "the seconds went on";
}

}  // namespace
