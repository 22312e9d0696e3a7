// The show on screens of other sizes: the full-screen program at the screen's own resolution
// (asked for with --native, or when the screen lacks or refuses the 1024 × 768 mode), the window
// on a screen smaller than that, a window of a given size and one resized while the show runs.
// Each time the show is letterboxed 4:3 with exactly black bars, and the window carries its title.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/demo_run.h"
#include "support/named_case.h"
#include "support/programs_under_test.h"
#include "support/spawned_process.h"
#include "support/x_client.h"
#include "support/x_server.h"

namespace {

constexpr auto kStartTimeout = 60s;
constexpr auto kSettle = 1500ms;       // frames at the new size are on screen by then
constexpr int kLeastLitPixels = 2000;  // the wall's panels, at any of these sizes
constexpr char kTitle[] = "Organ demo";
constexpr double kMostLightGrey = 0.05;  // of the screen, as the fault tests bound a white picture

// Whether a window on `display` carries the programs' title as its WM_NAME.
bool titled_window_exists(const std::string& display) {
  const std::string command =
      "DISPLAY=" + display + " xdotool search --name '^" + std::string(kTitle) + "$' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  char buffer[256];
  return pipe && fgets(buffer, sizeof buffer, pipe.get()) != nullptr;
}

// What the screen shows inside `window`: its columns split into the two bars of `bar` columns
// each and the box between them.
struct letterbox_look {
  long bar_pixels_lit = 0;
  long box_pixels_lit = 0;
};

letterbox_look look_at(const screen_image& screen, const window_box& window, int bar) {
  letterbox_look look;
  for (int y = window.y; y < window.y + window.height; ++y) {
    for (int x = window.x; x < window.x + window.width; ++x) {
      const bool lit = (screen.pixels[static_cast<size_t>(y) * screen.width + x] & 0xFFFFFF) != 0;
      const int column = x - window.x;
      const bool in_bar = column < bar || column >= window.width - bar;
      (in_bar ? look.bar_pixels_lit : look.box_pixels_lit) += lit;
    }
  }
  return look;
}

struct screen_case : named_case {
  const char* program;
  std::vector<std::string> arguments;
  const char* screen;
  int width, height;    // the window the show fills
  int bar;              // black columns each side
  const char* warning;  // a part of the one warning line, or null for none
};

class screens_test : public ::testing::TestWithParam<screen_case> {};

TEST_P(screens_test, TheShowFillsItsBoxBetweenBlackBars) {
  const screen_case& c = GetParam();
  private_screen screen(c.screen);
  demo_run run(c.program, screen.server.display(), screen.folder, {}, c.arguments);
  const std::optional<window_box> window =
      screen.x.wait_for_window(kStartTimeout, c.width, c.height);
  ASSERT_TRUE(window.has_value()) << run.process().error_text();
  EXPECT_EQ(window->width, c.width);
  EXPECT_EQ(window->height, c.height);
  ASSERT_TRUE(run.wait_until_running(kStartTimeout)) << run.process().error_text();
  std::this_thread::sleep_for(kSettle);

  const letterbox_look look = look_at(screen.x.grab_screen(), *window, c.bar);
  EXPECT_EQ(look.bar_pixels_lit, 0) << "the bars are exactly black";
  EXPECT_GT(look.box_pixels_lit, kLeastLitPixels) << "the show is drawn between them";
  // The title, on the window a window manager would list: in full screen SDL draws into a window
  // of its own beside it, of the same size, so the title is looked for on every window.
  EXPECT_TRUE(titled_window_exists(screen.server.display()))
      << "no window has WM_NAME \"" << kTitle << "\"";

  run.expect_leaving_with(c.warning);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, screens_test,
    ::testing::Values(
        screen_case{"NativeOnAWideScreen",
                    kFullscreenProgram,
                    {"--native"},
                    "1920x1080x24",
                    1920,
                    1080,
                    240,
                    nullptr},
        screen_case{"NativeOnTheDefaultScreenAsTheMode",
                    kFullscreenProgram,
                    {"--native"},
                    "1024x768x24",
                    1024,
                    768,
                    0,
                    nullptr},
        screen_case{"RefusedModeOnAWideScreen",
                    kFullscreenProgram,
                    {},
                    "1280x720x24",
                    1280,
                    720,
                    160,
                    "full-screen"},
        // An X server without video modes has no 1024 x 768 mode to switch to: rather than the
        // picture unscaled in the middle of the screen, the screen's own size.
        screen_case{"NoModeOnAWideScreen",
                    kFullscreenProgram,
                    {},
                    "1920x1080x24",
                    1920,
                    1080,
                    240,
                    "no 1024x768 full-screen mode"},
        screen_case{"RefusedModeOnASmallScreen",
                    kFullscreenProgram,
                    {},
                    "800x600x24",
                    800,
                    600,
                    0,
                    "full-screen"},
        screen_case{"WindowOnASmallScreen", kWindowProgram, {}, "800x600x24", 800, 600, 0, nullptr},
        screen_case{"WindowOfAGivenSize",
                    kWindowProgram,
                    {"--size", "1280x720"},
                    "1920x1080x24",
                    1280,
                    720,
                    160,
                    nullptr}),
    by_case_name());

// Resized from outside, as a window manager resizes it when the user drags its edge, the window
// shows the letterboxed show at its new size, the panels still textured.
TEST(ResizedWindow, ShowsTheShowLetterboxedAtItsNewSize) {
  struct resize {
    int width, height;
    int bar;  // columns each side
  };
  private_screen screen("1920x1080x24");
  demo_run run(kWindowProgram, screen.server.display(), screen.folder);
  const std::optional<window_box> window = screen.x.wait_for_window(kStartTimeout, 1024, 768);
  ASSERT_TRUE(window.has_value()) << run.process().error_text();
  ASSERT_TRUE(run.wait_until_running(kStartTimeout)) << run.process().error_text();
  for (const resize& r : {resize{1600, 900, 200}, resize{1440, 1080, 0}, resize{1024, 768, 0}}) {
    launch_options xdotool;
    xdotool.program = "xdotool";
    xdotool.arguments = {"windowsize", std::to_string(window->id), std::to_string(r.width),
                         std::to_string(r.height)};
    xdotool.environment = {{"DISPLAY", screen.server.display()}};
    ASSERT_EQ(run_to_end(xdotool, 10s), 0);
    std::this_thread::sleep_for(kSettle);
    std::optional<window_box> now = screen.x.wait_for_window(kStartTimeout, r.width, r.height);
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->width, r.width);
    EXPECT_EQ(now->height, r.height);
    const screen_image image = screen.x.grab_screen();
    const letterbox_look look = look_at(image, *now, r.bar);
    EXPECT_EQ(look.bar_pixels_lit, 0) << r.width << "x" << r.height;
    EXPECT_GT(look.box_pixels_lit, kLeastLitPixels) << r.width << "x" << r.height;
    // Panels drawn without their picture (a texture lost with the GL context) turn light grey.
    EXPECT_LT(share_of_light_grey(image), kMostLightGrey) << r.width << "x" << r.height;
  }
  ASSERT_TRUE(run.leave_with_escape());
  EXPECT_EQ(run.process().exit_status(), 0);
  EXPECT_EQ(run.process().error_text(), "");
}

// The room the window fits into comes from the numbers a window manager leaves on the root window:
// the work area of each desktop (_NET_WORKAREA) and the current desktop (_NET_CURRENT_DESKTOP).
// The current desktop's area is the room; a current desktop past the areas given, or one whose
// number reads as negative, leaves the whole screen, and nothing is read past the areas.
struct desktop_case : named_case {
  const char* current;  // _NET_CURRENT_DESKTOP as set
  int width, height;    // the window
};

class DesktopNumbers : public ::testing::TestWithParam<desktop_case> {};

TEST_P(DesktopNumbers, TheWindowFitsTheCurrentDesktopsWorkArea) {
  const desktop_case& c = GetParam();
  private_screen screen("1024x768x24");
  for (const std::vector<std::string>& property :
       {std::vector<std::string>{"_NET_WORKAREA", "0, 0, 800, 600"},
        std::vector<std::string>{"_NET_CURRENT_DESKTOP", c.current}}) {
    launch_options xprop;
    xprop.program = "xprop";
    xprop.arguments = {"-root", "-f", property[0], "32c", "-set", property[0], property[1]};
    xprop.environment = {{"DISPLAY", screen.server.display()}};
    ASSERT_EQ(run_to_end(xprop, 10s), 0) << property[0];
  }
  // The sanitized program as well, where the build was given one: it stops at a read out of bounds.
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> programs = {
      {kWindowProgram, {}}};
  const std::string sanitized = sanitized_program("demo_window");
  if (!sanitized.empty()) programs.push_back({sanitized, sanitizer_environment()});
  for (const auto& [program, environment] : programs) {
    SCOPED_TRACE(program);
    demo_run run(program, screen.server.display(), screen.folder, environment);
    ASSERT_TRUE(run.wait_until_running(kStartTimeout)) << run.process().error_text();
    const std::optional<window_box> window = screen.x.wait_for_window(kStartTimeout, 1, 1);
    ASSERT_TRUE(window.has_value());
    EXPECT_EQ(window->width, c.width);
    EXPECT_EQ(window->height, c.height);
    run.expect_leaving_with(nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Root, DesktopNumbers,
                         ::testing::Values(desktop_case{"OnTheOneDesktop", "0", 800, 600},
                                           desktop_case{"PastTheAreas", "7", 1024, 768},
                                           desktop_case{"Negative", "4294967295", 1024, 768}),
                         by_case_name());

// Both programs explain their options on --help, and a wrong one gets one line and status 2
// before any window opens.
TEST(CommandLine, HelpAndAWrongOption) {
  for (const char* program : {kWindowProgram, kFullscreenProgram}) {
    // The program run to its end with these arguments alone.
    const auto run_with = [program](std::vector<std::string> arguments) {
      launch_options options;
      options.program = program;
      options.arguments = std::move(arguments);
      auto process = std::make_unique<spawned_process>(options);
      EXPECT_TRUE(process->wait_for_end(10s)) << program;
      return process;
    };
    const auto asked = run_with({"--help"});
    EXPECT_EQ(asked->exit_status(), 0) << program;
    ASSERT_FALSE(asked->output_lines().empty()) << program;
    EXPECT_TRUE(contains(asked->output_lines()[0].text, "usage:")) << program;
    EXPECT_EQ(asked->error_text(), "") << program;

    const auto refused = run_with({"--bogus"});
    EXPECT_EQ(refused->exit_status(), 2) << program;
    const std::vector<std::string> errors = lines_of(refused->error_text());
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_TRUE(contains(errors[0], "unknown option --bogus")) << errors[0];
    EXPECT_TRUE(contains(errors[0], "--help")) << errors[0];
  }
}

}  // namespace
