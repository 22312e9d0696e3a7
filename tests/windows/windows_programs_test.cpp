// The Windows programs under wine, each run on an X server of its own from the zip unpacked into
// a folder of the test's own: a short run ended by Escape or by closing the window, with its
// progress pairs in stdout.txt; a picture that cannot be had, which the user is told in a message
// box as well as in stderr.txt; the full-screen program on a screen too small for its mode; the
// capture, whose progress and messages reach the console, and its video made by an ffmpeg.exe; and
// the zip on its own, with nothing but what it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

#include "support/demo_run.h"
#include "support/programs_under_test.h"
#include "support/test_pictures.h"
#include "support/video_check.h"
#include "support/wine_run.h"

namespace {

constexpr char kScreen[] = "1024x768x24";
constexpr char kWindowsFfmpeg[] = TEST_WINDOWS_FFMPEG;  // empty: none built
constexpr char kSmallScreen[] = "800x600x24";  // too small for the 1024 × 768 full-screen mode
constexpr int kModeWidth = 1024;
constexpr int kModeHeight = 768;
constexpr auto kStartTimeout = 60s;  // the first start of a wine prefix takes seconds
constexpr auto kEndTimeout = 30s;
constexpr char kMessageBoxName[] = "^demo$";  // the box's caption
constexpr char kResizeWindowExe[] = TEST_RESIZE_WINDOW_EXE;
constexpr char kDemoWindowName[] = "^Organ demo$";  // the title the programs give their window

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The progress pairs of a stdout.txt, with what is wrong about its lines in `problem`.
std::vector<progress_pair> pairs_in(const std::string& stdout_txt, std::string* problem) {
  std::vector<output_line> lines;
  for (const std::string& text : windows_text_lines(stdout_txt)) lines.push_back({{}, text});
  return progress_pairs(lines, problem);
}

// How the user leaves the show early.
enum class leaving { escape, close_request };

// Runs `exe` in `working` until it shows progress, then leaves `how` (Escape held until the
// program ends, or the close request a window manager sends for the close button); the pairs of
// its stdout.txt.
std::vector<progress_pair> run_and_leave(wine_screen& screen, const std::string& exe,
                                         const work_folder& working, leaving how) {
  auto run = run_with_wine(screen.program(exe), screen.server.display(), working);
  EXPECT_TRUE(wait_for_progress(*run, screen.stdout_file(), kStartTimeout))
      << run->process().error_text();
  if (how == leaving::escape) {
    EXPECT_TRUE(run->leave_with_escape());
  } else {
    const std::optional<window_box> window =
        wait_for_named_window(*run, screen.x, kDemoWindowName, kStartTimeout);
    EXPECT_TRUE(window.has_value() && window->takes_close);
    if (window) screen.x.request_close(*window);
    EXPECT_TRUE(run->process().wait_for_end(kEndTimeout));
  }
  EXPECT_EQ(run->process().end_signal(), 0);
  EXPECT_EQ(run->process().exit_status(), 0);
  std::string problem;
  std::vector<progress_pair> pairs = pairs_in(screen.stdout_file(), &problem);
  EXPECT_EQ(problem, "");
  EXPECT_FALSE(pairs.empty());
  std::printf("[figures] %s under wine:", exe.c_str());
  for (const progress_pair& p : pairs) std::printf(" FPS %d at %d s;", p.fps, p.seconds);
  std::printf("\n");
  return pairs;
}

struct leaving_case {
  std::string name;
  leaving how;
};

void PrintTo(const leaving_case& c, std::ostream* out) {
  *out << c.name;
}

class WindowProgram : public ::testing::TestWithParam<leaving_case> {};

TEST_P(WindowProgram, AShortRunEndsWithStatusZeroAndLeavesItsProgressInStdoutTxt) {
  wine_screen screen(kScreen);
  work_folder elsewhere(false);  // started from another folder: the data beside the program is used
  run_and_leave(screen, "demo_window.exe", elsewhere, GetParam().how);
  EXPECT_TRUE(windows_text_lines(screen.stderr_file()).empty()) << "an empty stderr.txt is removed";
}

INSTANTIATE_TEST_SUITE_P(Leaving, WindowProgram,
                         ::testing::Values(leaving_case{"Escape", leaving::escape},
                                           leaving_case{"CloseRequest", leaving::close_request}),
                         [](const auto& info) { return info.param.name; });

// ---- A picture that cannot be had ---------------------------------------------------------------

struct fatal_case {
  std::string name;
  std::function<void(const wine_screen&)> spoil;
  std::string mentions;  // what the line names
};

void PrintTo(const fatal_case& c, std::ostream* out) {
  *out << c.name;
}

class NoPicture : public ::testing::TestWithParam<fatal_case> {};

TEST_P(NoPicture, TheLineIsInStderrTxtAndInAMessageBoxAndTheStatusIsOne) {
  wine_screen screen(kScreen);
  GetParam().spoil(screen);
  // Wine's trace of the text it draws is the one place the box's text can be read back.
  auto run = run_with_wine(screen.program("demo_window.exe"), screen.server.display(),
                           screen.unpacked, {{"WINEDEBUG", "-all,trace+text"}});
  const std::optional<window_box> box =
      wait_for_named_window(*run, screen.x, kMessageBoxName, kStartTimeout);
  ASSERT_TRUE(box.has_value()) << "no message box; stderr.txt: "
                               << ::testing::PrintToString(
                                      windows_text_lines(screen.stderr_file()));
  EXPECT_FALSE(run->process().ended()) << "the program waits for the user";
  // The user presses Return on the box's OK button (and lets go of it, or the key would stay down
  // in the X server for the next test).
  xdotool(screen.server.display(), {"key", "--window", std::to_string(box->id), "Return"});
  xdotool(screen.server.display(), {"keyup", "Return"});
  ASSERT_TRUE(run->process().wait_for_end(kEndTimeout));
  EXPECT_EQ(run->process().end_signal(), 0);
  EXPECT_EQ(run->process().exit_status(), 1);
  EXPECT_TRUE(windows_text_lines(screen.stdout_file()).empty());

  const std::vector<std::string> errors = windows_text_lines(screen.stderr_file());
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_TRUE(contains(errors[0], GetParam().mentions)) << errors[0];
  // The box says the same, less the program's "demo: " (wine's trace doubles each backslash).
  const std::string text =
      std::regex_replace(errors[0].substr(errors[0].find(": ") + 2), std::regex("\\\\"), "\\\\");
  EXPECT_TRUE(contains(run->process().error_text(), "DrawTextExW L\"" + text + "\""))
      << "the box's text is not the line: " << errors[0];
  std::printf("[figures] %s: message box %dx%d at (%d, %d): \"%s\"\n", GetParam().name.c_str(),
              box->width, box->height, box->x, box->y, errors[0].c_str());
}

INSTANTIATE_TEST_SUITE_P(Causes, NoPicture,
                         ::testing::Values(fatal_case{"Missing",
                                                      [](const wine_screen& s) {
                                                        std::filesystem::remove_all(
                                                            s.unpacked.data_folder());
                                                      },
                                                      std::string("data/") + kPictureName},
                                           fatal_case{"NoPicture",
                                                      [](const wine_screen& s) {
                                                        s.unpacked.write_data_file(
                                                            kPictureName, "this is no picture\n");
                                                      },
                                                      std::string("data/") + kPictureName}),
                         [](const auto& info) { return info.param.name; });

// ---- The full-screen program on a small screen --------------------------------------------------

TEST(FullscreenProgram, OnAScreenThatRefusesTheModeItFillsTheScreenWithOneWarning) {
  wine_screen screen(kSmallScreen);
  auto run = run_with_wine(screen.program("demo_fullscreen.exe"), screen.server.display(),
                           screen.unpacked);
  const std::optional<window_box> window =
      wait_for_named_window(*run, screen.x, kDemoWindowName, kStartTimeout);
  ASSERT_TRUE(window.has_value()) << run->process().error_text();
  // The full screen at the screen's own size, without wine's frame around it.
  EXPECT_EQ(window->width, screen.x.screen_width());
  EXPECT_EQ(window->height, screen.x.screen_height());
  ASSERT_TRUE(wait_for_progress(*run, screen.stdout_file(), kStartTimeout));
  ASSERT_TRUE(run->leave_with_escape());
  EXPECT_EQ(run->process().exit_status(), 0);
  const std::vector<std::string> errors = windows_text_lines(screen.stderr_file());
  ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  EXPECT_TRUE(contains(errors[0], "full-screen")) << errors[0];
  std::printf("[figures] demo_fullscreen.exe on %s: full screen %dx%d; \"%s\"\n", kSmallScreen,
              window->width, window->height, errors[0].c_str());
}

// ---- The window resized, and its title ---------------------------------------------------------

// Resized from the Windows side, as the user's drag of its edge resizes it, the window shows the
// letterboxed show at its new size from the next frames on, its panels still textured: the GL
// context survives, as no new video mode is set.
TEST(ResizedWindow, ShowsTheShowLetterboxedAndKeepsItsTitle) {
  constexpr int kWidth = 1600;
  constexpr int kHeight = 900;
  constexpr int kBar = 200;  // columns each side of the 1200 × 900 picture
  wine_screen screen("1920x1080x24");
  auto run =
      run_with_wine(screen.program("demo_window.exe"), screen.server.display(), screen.unpacked);
  ASSERT_TRUE(wait_for_progress(*run, screen.stdout_file(), kStartTimeout))
      << run->process().error_text();
  auto resize = run_with_wine(kResizeWindowExe, screen.server.display(), screen.unpacked, {},
                              {"Organ demo", std::to_string(kWidth), std::to_string(kHeight)});
  ASSERT_TRUE(resize->process().wait_for_end(kEndTimeout));
  ASSERT_EQ(resize->process().exit_status(), 0) << "no window titled \"Organ demo\"";
  std::this_thread::sleep_for(2s);
  const std::optional<window_box> window =
      wait_for_named_window(*run, screen.x, kDemoWindowName, kStartTimeout);
  ASSERT_TRUE(window.has_value());
  // wine's frame: the same border left, right and below, the caption above.
  const int border = (window->width - kWidth) / 2;
  const int top = window->height - kHeight - border;
  ASSERT_GE(border, 0);
  ASSERT_GE(top, border);
  const screen_image image = screen.x.grab_screen();
  long bar_lit = 0;
  long box_lit = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t pixel = image.pixels[static_cast<size_t>(window->y + top + y) * image.width +
                                          window->x + border + x] &
                             0xFFFFFF;
      ((x < kBar || x >= kWidth - kBar) ? bar_lit : box_lit) += pixel != 0;
    }
  }
  EXPECT_EQ(bar_lit, 0) << "the bars are exactly black";
  EXPECT_GT(box_lit, 2000) << "the panels are drawn between them";
  ASSERT_TRUE(run->leave_with_escape());
  EXPECT_EQ(run->process().exit_status(), 0);
  EXPECT_TRUE(windows_text_lines(screen.stderr_file()).empty());
}

// ---- The capture, a console program ------------------------------------------------------------

struct capture_case {
  std::string name;
  std::vector<std::string> arguments;
  int status;
  std::string says;  // in its last line
};

void PrintTo(const capture_case& c, std::ostream* out) {
  *out << c.name;
}

class CaptureProgram : public ::testing::TestWithParam<capture_case> {};

TEST_P(CaptureProgram, SpeaksOnTheConsoleNotIntoFilesBesideIt) {
  const capture_case& c = GetParam();
  wine_screen screen(kScreen);
  auto run = run_with_wine(screen.program("demo_capture.exe"), screen.server.display(),
                           screen.unpacked, {}, c.arguments);
  ASSERT_TRUE(run->process().wait_for_end(kStartTimeout));
  EXPECT_EQ(run->process().exit_status(), c.status);
  const std::vector<std::string> errors = lines_of(run->process().error_text());
  ASSERT_FALSE(errors.empty());
  EXPECT_TRUE(contains(errors.back(), c.says)) << errors.back();
  EXPECT_FALSE(std::filesystem::exists(screen.stdout_file()));
  EXPECT_FALSE(std::filesystem::exists(screen.stderr_file()));
  for (const std::string& name : folder_entries(screen.unpacked.path()))
    EXPECT_EQ(name.find(".partial-"), std::string::npos) << "left behind: " << name;
  std::printf("[figures] demo_capture.exe %s: \"%s\"\n", c.name.c_str(), errors.back().c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, CaptureProgram,
    ::testing::Values(capture_case{"Frames",
                                   {"--fps", "1", "--to", "1500", "frames/"},
                                   0,
                                   "wrote 2 frames to frames/"},
                      // No ffmpeg.exe on wine's PATH: one line says what is missing.
                      capture_case{"VideoWithoutFfmpeg", {"show.mp4"}, 1, "ffmpeg.exe"}),
    [](const auto& info) { return info.param.name; });

// ---- The capture's video, with the user's ffmpeg.exe
// ----------------------------------------------

// Its first frame and its sound, each against what they must be, as in the Linux capture's test;
// the video is a Windows ffmpeg.exe's (from Debian's sources, scripts/build-windows-ffmpeg.sh),
// put beside the programs as a user would, fed through the capture's pipe.
TEST(CaptureVideo, WithAnFfmpegExeBesideItHoldsTheShowsFramesAndMusic) {
  if (std::string(kWindowsFfmpeg).empty()) GTEST_SKIP() << "no ffmpeg.exe given to the build";
  wine_screen screen(kScreen);
  std::filesystem::copy_file(kWindowsFfmpeg, screen.unpacked.path() + "/ffmpeg.exe");
  const auto capture = [&](const std::string& output) {
    const auto started = test_clock::now();
    auto run = run_with_wine(screen.program("demo_capture.exe"), screen.server.display(),
                             screen.unpacked, {}, {"--to", "700", output});
    EXPECT_TRUE(run->process().wait_for_end(kStartTimeout));
    EXPECT_EQ(run->process().exit_status(), 0) << run->process().error_text();
    const std::vector<std::string> errors = lines_of(run->process().error_text());
    std::printf("[figures] demo_capture.exe --to 700 %s: %.1f s, \"%s\"\n", output.c_str(),
                std::chrono::duration<double>(test_clock::now() - started).count(),
                errors.empty() ? "" : errors.back().c_str());
  };
  capture("show.mp4");
  capture("frames/");
  const std::string video = screen.unpacked.path() + "/show.mp4";
  for (const std::string& name : folder_entries(screen.unpacked.path()))
    EXPECT_EQ(name.find(".partial-"), std::string::npos) << "left behind: " << name;

  EXPECT_EQ(video_streams(video),
            "codec_name=h264\nwidth=1024\nheight=768\nr_frame_rate=25/1\nnb_read_packets=6\n"
            "codec_name=aac\n");
  const decoded_picture first = read_png_rgb(screen.unpacked.path() + "/frames/frame-00000.png");
  const double loss = first_frame_loss(video, first.rgb);
  EXPECT_GE(loss, 0) << "the video's first frame is not " << kModeWidth << " × " << kModeHeight;
  EXPECT_LT(loss, kMostMeanFrameLoss) << "the video's first frame is not the show's";
  const sound_match match =
      match_video_sound(video, std::string(kBuildDataFolder) + "/" + kMusicName, 0);
  EXPECT_GE(match.difference, 0) << "too little sound";
  EXPECT_EQ(match.lag, 0) << "the sound is " << match.lag << " samples off";
  EXPECT_LT(match.difference, 0.05 * match.loudness) << "the sound is not the music at its level";
  std::printf(
      "[figures] the Windows video: first frame off by %.2f levels on average, sound %d "
      "samples off, %.2f %% from the music\n",
      loss, match.lag, 100 * match.difference / match.loudness);
}

// ---- The zip on its own -------------------------------------------------------------------------

TEST(Zip, HoldsTheProgramsTheirLibrariesAndTheLinuxBuildsDataAndRunsFromAnEmptyFolder) {
  const std::vector<std::string> entries = windows_zip_entries();
  for (const char* wanted : {"demo_window.exe", "demo_fullscreen.exe", "demo_capture.exe",
                             "README.txt", "data/Devil-goat.png", "data/organ.ogg"})
    EXPECT_NE(std::find(entries.begin(), entries.end(), wanted), entries.end()) << wanted;
  std::printf("[figures] the zip holds %zu files: %s\n", entries.size(),
              ::testing::PrintToString(entries).c_str());

  wine_screen screen(kScreen);  // unpacked into an empty folder outside the build trees
  for (const char* name : {kPictureName, kMusicName})
    EXPECT_EQ(read_file(screen.unpacked.data_file(name)),
              read_file(std::string(kBuildDataFolder) + "/" + name))
        << name << " differs from the Linux build's";
  // Started where it lies, as a double click starts it: a DLL missing from the zip stops it.
  run_and_leave(screen, "demo_window.exe", screen.unpacked, leaving::escape);
}

}  // namespace
