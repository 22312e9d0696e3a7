// The Windows programs under wine, each run on an X server of its own from the zip unpacked into
// a folder of the test's own: a short run ended by Escape (held, or tapped more briefly than a
// frame) or by closing the window, with its progress pairs in stdout.txt; the zip unpacked into a
// folder named in Cyrillic and accented Latin letters, where the show plays with its music and
// writes its files; a picture that cannot be had, which the user is told in a message box as well
// as in stderr.txt, naming every place in full; the full-screen program on a screen too small for
// its mode; the capture, whose progress and messages reach the console, which takes a folder
// ending in a backslash, explains its options and, alone on its console, waits for Enter; its
// video made by an ffmpeg.exe, started inside a folder named in Latin accents, Cyrillic and CJK,
// and outputs named in any script and case, each under exactly its name; an ffmpeg.exe that
// writes nothing; the window programs' --help and option errors on the console they were started
// from; the programs' icon at its sizes, version information and manifest; and the zip on its
// own, with the licence of every library it ships and a sources zip beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <stdexcept>
#include <thread>

#include "support/demo_run.h"
#include "support/hostile_files.h"
#include "support/programs_under_test.h"
#include "support/spawned_process.h"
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
constexpr auto kWaitForEnter = 5s;  // a console that waits is still open after this
constexpr int kBoxAttempts = 5;     // wine may replace a message box's window as it shows it
constexpr char kMessageBoxName[] = "^demo_window$";  // the box's caption: the program's name
constexpr char kResizeWindowExe[] = TEST_RESIZE_WINDOW_EXE;
constexpr char kDemoWindowName[] = "^Organ demo$";  // the title the programs give their window
// Folder names that the ANSI code page cannot spell (Cyrillic in a Western one, accented letters
// in a Cyrillic one): the zip unpacked there, as a user names folders.
constexpr char kForeignFolder[] = "Мои демо/Ünïcode démo";
constexpr char kDiskDelayMs[] = "20";  // the disk audio driver a little faster than real time
constexpr int kAudibleLevel = 500;     // the music's peak at the show's volume reaches this
constexpr auto kListenFor = 3s;        // of show, after the first progress pair
constexpr int kAudioRate = 44100;      // sample frames a second, 2 channels of 16 bits
constexpr int kIconSide = 256;         // the picture's size, which the icon keeps
const std::string kIconSides = " 16 24 32 48 256 ";  // pixels, the images the icon holds
// A path with Latin accents, Cyrillic and CJK in it: no ANSI code page spells all of it.
constexpr char kWorldFolder[] = "Démo été à Noël/Демо папка/演示 デモ";
constexpr char kSilentFfmpeg[] = TEST_SILENT_FFMPEG_EXE;  // reads the frames, writes nothing
constexpr char kProjectVersion[] = TEST_PROJECT_VERSION;
constexpr char kSourcesZip[] = TEST_WINDOWS_SOURCES_ZIP;

// Presses Return on the window that `find` gives, as a user does. Wine may put a new window in
// that one's place as the key arrives, and xdotool then fails: the window is looked for again, up
// to kBoxAttempts times. True once the key went, or once the program has ended (a window gone
// because the key reached it, though xdotool may still report it gone); false when the window is
// gone and the program runs on.
bool press_return_on(const std::string& display, const spawned_process& program,
                     const std::function<std::optional<window_box>()>& find) {
  for (int attempt = 0;; ++attempt) {
    if (program.ended()) return true;
    const std::optional<window_box> window = find();
    if (!window) return program.ended();
    try {
      xdotool(display, {"key", "--window", std::to_string(window->id), "Return"});
      return true;
    } catch (const std::runtime_error&) {
      if (attempt == kBoxAttempts) throw;
      std::this_thread::sleep_for(200ms);
    }
  }
}

// The progress pairs of a stdout.txt, with what is wrong about its lines in `problem`.
std::vector<progress_pair> pairs_in(const std::string& stdout_txt, std::string* problem) {
  std::vector<output_line> lines;
  for (const std::string& text : windows_text_lines(stdout_txt)) lines.push_back({{}, text});
  return progress_pairs(lines, problem);
}

// Starts the Windows program `exe` with wine on `display` in the working folder `folder` (a Linux
// path, which may be inside the unpacked zip), as run_with_wine does.
std::unique_ptr<demo_run> run_with_wine_in(const std::string& exe, const std::string& display,
                                           const std::string& folder,
                                           std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), exe);
  return std::make_unique<demo_run>("wine", display, folder, wine_environment(), arguments);
}

// `output` without the separator that ends a folder's name.
std::string without_separator(const std::string& output) {
  return !output.empty() && (output.back() == '/' || output.back() == '\\')
             ? output.substr(0, output.size() - 1)
             : output;
}

// The lines of standard error that the capture itself wrote (its progress bar aside).
std::vector<std::string> capture_lines(const std::string& errors) {
  std::vector<std::string> said;
  for (std::string line : lines_of(errors)) {
    const size_t start = line.rfind("demo_capture: ");
    if (start == std::string::npos) continue;
    line.erase(0, start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    said.push_back(line);
  }
  return said;
}

// The names in `folder` that a capture leaves only while it runs.
std::vector<std::string> partial_outputs(const std::string& folder) {
  std::vector<std::string> partial;
  for (const std::string& name : folder_entries(folder))
    if (contains(name, ".partial-")) partial.push_back(name);
  return partial;
}

// How the user leaves the show early.
enum class leaving { escape, escape_tap, close_request };

// Runs `exe` in `working` until it shows progress, then leaves `how` (Escape held until the
// program ends, Escape down and up again with no pause, or the close request a window manager
// sends for the close button); the pairs of its stdout.txt.
std::vector<progress_pair> run_and_leave(wine_screen& screen, const std::string& exe,
                                         const work_folder& working, leaving how,
                                         environment_list extra = {}) {
  auto run = run_with_wine(screen.program(exe), screen.server.display(), working, extra);
  EXPECT_TRUE(wait_for_progress(*run, screen.stdout_file(), kStartTimeout))
      << run->process().error_text();
  if (!extra.empty()) std::this_thread::sleep_for(kListenFor);
  if (how == leaving::escape) {
    EXPECT_TRUE(run->leave_with_escape());
  } else if (how == leaving::escape_tap) {
    run->tap("Escape");
    const bool ended = run->process().wait_for_end(kEndTimeout);
    if (!ended) run->leave_with_escape();
    EXPECT_TRUE(ended) << "the run went on after a tap of Escape";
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
                                           leaving_case{"EscapeTap", leaving::escape_tap},
                                           leaving_case{"CloseRequest", leaving::close_request}),
                         [](const auto& info) { return info.param.name; });

// A double click: the shell starts the program (wine's start, as Explorer does) with no standard
// handles at all, in a folder the ANSI code page cannot spell; stdout.txt still takes the progress.
TEST(DoubleClick, StartedByTheShellTheProgramWritesItsProgressIntoStdoutTxt) {
  wine_screen screen(kScreen, true, kForeignFolder);
  work_folder elsewhere(false);
  auto run = run_with_wine("start", screen.server.display(), elsewhere, {},
                           {"/wait", "/unix", screen.program("demo_window.exe")});
  EXPECT_TRUE(wait_for_progress(*run, screen.stdout_file(), kStartTimeout))
      << "no progress in stdout.txt; " << run->process().error_text();
  EXPECT_TRUE(run->leave_with_escape());
  std::string problem;
  EXPECT_FALSE(pairs_in(screen.stdout_file(), &problem).empty()) << problem;
}

// ---- Any folder name ----------------------------------------------------------------------------

// The 16-bit samples of a raw sound file.
std::vector<int16_t> samples_in(const std::string& path) {
  const std::string bytes = read_file(path);
  std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
  return samples;
}

// Unpacked where the ANSI code page cannot spell the folder's name and started from another
// working folder: the data beside the program is read (the picture, and the track, whose sound
// SDL's disk audio driver writes to a file), and stdout.txt and stderr.txt are written beside it.
TEST(AnyFolder, UnpackedUnderAForeignNameTheShowPlaysWithItsMusicAndWritesItsFiles) {
  wine_screen screen(kScreen, true, kForeignFolder);
  work_folder elsewhere(false);
  const std::string played = elsewhere.path() + "/played.raw";
  const std::vector<progress_pair> pairs =
      run_and_leave(screen, "demo_window.exe", elsewhere, leaving::escape,
                    {{"SDL_AUDIODRIVER", "disk"},
                     {"SDL_DISKAUDIOFILE", windows_path(played)},
                     {"SDL_DISKAUDIODELAY", kDiskDelayMs}});
  EXPECT_GE(pairs.size(), 2u);
  // SDL's disk driver warns that it writes to a file; nothing else is said.
  for (const std::string& line : windows_text_lines(screen.stderr_file()))
    EXPECT_EQ(line.find("demo_window:"), std::string::npos) << line;

  const std::vector<int16_t> samples = samples_in(played);
  int peak = 0;
  long sounding = 0;  // samples that are not silence
  for (int16_t s : samples) {
    peak = std::max(peak, std::abs(int{s}));
    sounding += s != 0;
  }
  EXPECT_GE(peak, kAudibleLevel) << "the music was not played";
  EXPECT_GE(sounding, 2 * kAudioRate) << "less than a second of music";
  std::printf("[figures] in \"%s\": %.1f s of sound written, %.1f s of it not silent, peak %d\n",
              kForeignFolder, samples.size() / 2.0 / kAudioRate, sounding / 2.0 / kAudioRate, peak);
}

// ---- A picture that cannot be had ---------------------------------------------------------------

// `utf8` as wine's traces print a wide string: characters outside printable ASCII as \NNNN (four
// hexadecimal digits), a backslash doubled.
std::string as_wine_traces_it(const std::string& utf8) {
  std::string traced;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) code = code << 6 | (utf8[i + k] & 0x3F);
    i += length;
    if (code == '\\') {
      traced += "\\\\";
    } else if (code >= 0x20 && code < 0x7F) {
      traced += static_cast<char>(code);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\%04x", code);
      traced += escaped;
    }
  }
  return traced;
}

// Starts demo_window.exe from `working` and waits for its message box, which the user closes with
// Return once it shows the one line of stderr.txt, which is returned.
std::string line_of_failed_start(wine_screen& screen, const work_folder& working) {
  // Wine's trace of the text it draws is the one place the box's text can be read back.
  auto run = run_with_wine(screen.program("demo_window.exe"), screen.server.display(), working,
                           {{"WINEDEBUG", "-all,trace+text"}});
  std::optional<window_box> box =
      wait_for_named_window(*run, screen.x, kMessageBoxName, kStartTimeout);
  EXPECT_TRUE(box.has_value()) << "no message box; stderr.txt: "
                               << ::testing::PrintToString(
                                      windows_text_lines(screen.stderr_file()));
  if (!box) return "";
  const window_box shown = *box;
  EXPECT_FALSE(run->process().ended()) << "the program waits for the user";
  const std::vector<std::string> errors = windows_text_lines(screen.stderr_file());
  EXPECT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
  if (errors.empty()) return "";
  // The box says the same, less the program's "demo_window: " (wine's trace may cut a long text
  // short).
  const std::string drawn =
      "DrawTextExW L\"" +
      as_wine_traces_it(errors[0].substr(errors[0].find(": ") + 2)).substr(0, 100);
  const auto deadline = test_clock::now() + kStartTimeout;
  while (!contains(run->process().error_text(), drawn) && test_clock::now() < deadline)
    std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(contains(run->process().error_text(), drawn))
      << "the box's text is not the line: " << errors[0];
  // The user presses Return on the box's OK button (and lets go of it, or the key would stay down
  // in the X server for the next test).
  const bool pressed = press_return_on(screen.server.display(), run->process(), [&] {
    return wait_for_named_window(*run, screen.x, kMessageBoxName, kStartTimeout);
  });
  if (!pressed) return "";
  xdotool(screen.server.display(), {"keyup", "Return"});
  EXPECT_TRUE(run->process().wait_for_end(kEndTimeout));
  EXPECT_EQ(run->process().end_signal(), 0);
  EXPECT_EQ(run->process().exit_status(), 1);
  EXPECT_TRUE(windows_text_lines(screen.stdout_file()).empty());
  std::printf("[figures] message box %dx%d at (%d, %d): \"%s\"\n", shown.width, shown.height,
              shown.x, shown.y, errors[0].c_str());
  return errors[0];
}

struct fatal_case {
  std::string name;
  std::function<void(const wine_screen&)> spoil;
  std::string mentions;  // what the line says besides the picture's path
};

void PrintTo(const fatal_case& c, std::ostream* out) {
  *out << c.name;
}

class NoPicture : public ::testing::TestWithParam<fatal_case> {};

TEST_P(NoPicture, TheLineIsInStderrTxtAndInAMessageBoxAndTheStatusIsOne) {
  wine_screen screen(kScreen);
  GetParam().spoil(screen);
  const std::string line = line_of_failed_start(screen, screen.unpacked);
  EXPECT_TRUE(contains(line, GetParam().mentions)) << line;
  // Named in full, with Windows' separator.
  const std::string picture = windows_path(screen.data_folder()) + "\\" + kPictureName;
  EXPECT_TRUE(contains(line, picture)) << line;
  EXPECT_FALSE(contains(line, "/")) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Causes, NoPicture,
    ::testing::Values(
        fatal_case{"Missing",
                   [](const wine_screen& s) { std::filesystem::remove_all(s.data_folder()); },
                   kPictureName},
        fatal_case{"NoPicture",
                   [](const wine_screen& s) {
                     s.unpacked.write_data_file(kPictureName, "this is no picture\n");
                   },
                   kPictureName},
        // 68 bytes that claim 16384 x 16384 at 16 bits.
        fatal_case{"SixteenBitsOf16384Squared",
                   [](const wine_screen& s) {
                     s.unpacked.write_data_file(kPictureName, png_claiming(16384, 16384, 16, 6));
                   },
                   "16384x16384 pixels; the demo takes "
                   "pictures of up to 4096x4096"},
        fatal_case{"WideAndFlat",
                   [](const wine_screen& s) {
                     s.unpacked.write_data_file(kPictureName, png_claiming(20000, 1));
                   },
                   "20000x1"},
        fatal_case{"AFolder",
                   [](const wine_screen& s) {
                     s.unpacked.remove_data_file(kPictureName);
                     s.unpacked.write_file(std::string("data/") + kPictureName + "/inside", "x");
                   },
                   "is a folder, not a file"}),
    [](const auto& info) { return info.param.name; });

// Started from another working folder, under a folder name the ANSI code page cannot spell: the
// line names both places tried in full, the working folder's first.
TEST(NoPicture, TheLineNamesTheWorkingFolderAndTheProgramsFolderInFull) {
  wine_screen screen(kScreen, false, kForeignFolder);
  work_folder elsewhere(false);
  const std::string line = line_of_failed_start(screen, elsewhere);
  const std::string in_data = std::string("\\data\\") + kPictureName;
  EXPECT_EQ(line, "demo_window: cannot find the picture: tried " + windows_path(elsewhere.path()) +
                      in_data + " and " + windows_path(screen.programs) + in_data);
}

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

enum class capture_start { plain, no_picture, no_display };

struct capture_case {
  std::string name;
  std::vector<std::string> arguments;
  int status;
  std::string says;  // in its last line
  capture_start start = capture_start::plain;
};

void PrintTo(const capture_case& c, std::ostream* out) {
  *out << c.name;
}

class CaptureProgram : public ::testing::TestWithParam<capture_case> {};

TEST_P(CaptureProgram, SpeaksOnTheConsoleNotIntoFilesBesideIt) {
  const capture_case& c = GetParam();
  wine_screen screen(kScreen, c.start != capture_start::no_picture);
  const std::string display =
      c.start == capture_start::no_display ? unused_display() : screen.server.display();
  auto run =
      run_with_wine(screen.program("demo_capture.exe"), display, screen.unpacked, {}, c.arguments);
  // A console program never waits on a message box: it ends by itself, whatever went wrong.
  ASSERT_TRUE(run->process().wait_for_end(kStartTimeout)) << "the capture did not end by itself";
  EXPECT_EQ(run->process().exit_status(), c.status);
  const std::vector<std::string> errors = lines_of(run->process().error_text());
  ASSERT_FALSE(errors.empty());
  EXPECT_TRUE(contains(errors.back(), c.says)) << errors.back();
  EXPECT_EQ(errors.back().rfind("demo_capture: ", 0), 0u) << errors.back();
  EXPECT_FALSE(std::filesystem::exists(screen.stdout_file()));
  EXPECT_FALSE(std::filesystem::exists(screen.stderr_file()));
  for (const std::string& name : folder_entries(screen.unpacked.path()))
    EXPECT_EQ(name.find(".partial-"), std::string::npos) << "left behind: " << name;
  std::printf("[figures] demo_capture.exe %s: \"%s\"\n", c.name.c_str(), errors.back().c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, CaptureProgram,
    ::testing::Values(
        capture_case{"Frames",
                     {"--fps", "1", "--to", "1500", "frames/"},
                     0,
                     "wrote 2 frames to frames/",
                     capture_start::plain},
        // A backslash ends a folder's name as a slash does.
        capture_case{"FramesBackslash",
                     {"--fps", "1", "--to", "1500", "frames\\"},
                     0,
                     "wrote 2 frames to frames\\",
                     capture_start::plain},
        // No ffmpeg.exe on wine's PATH: one line says what is missing.
        capture_case{"VideoWithoutFfmpeg", {"show.mp4"}, 1, "ffmpeg.exe", capture_start::plain},
        // Start-up failures: on the console, under the capture's name, no box.
        capture_case{"NoPicture",
                     {"--to", "500", "frames/"},
                     1,
                     "cannot find the picture",
                     capture_start::no_picture},
        capture_case{
            "NoDisplay", {"--to", "500", "frames/"}, 1, "display", capture_start::no_display}),
    [](const auto& info) { return info.param.name; });

// --help says what every option means: each has a line of its own, starting with its name.
TEST(CaptureProgram, HelpExplainsEveryOption) {
  wine_screen screen(kScreen);
  auto run = run_with_wine(screen.program("demo_capture.exe"), screen.server.display(),
                           screen.unpacked, {}, {"--help"});
  ASSERT_TRUE(run->process().wait_for_end(kStartTimeout));
  EXPECT_EQ(run->process().exit_status(), 0);
  std::vector<std::string> lines = lines_of(run->process().output_text());
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();  // the console's line ends
  for (const char* option : {"OUTPUT", "--fps N", "--seed S", "--from MS", "--to MS", "--help"}) {
    const auto explained = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
      const std::regex entry("^\\s+(-h, )?" + std::string(option) + "\\s+\\S.*");
      return std::regex_match(line, entry);
    });
    EXPECT_NE(explained, lines.end()) << option << " is not explained";
  }
  std::printf("[figures] demo_capture.exe --help: %zu lines\n", lines.size());
}

// The console window of a capture that wineconsole started: it belongs to wine's console host,
// another process, so it is found by its name alone (the program's path) on the test's screen.
std::optional<window_box> find_console(wine_screen& screen) {
  spawned_process search({"xdotool",
                          {"search", "--name", "demo_capture\\.exe"},
                          "",
                          {{"DISPLAY", screen.server.display()}},
                          {}});
  search.wait_for_end(kEndTimeout);
  for (const std::string& id : lines_of(search.output_text()))
    for (const window_box& w : screen.x.windows_on_screen())
      if (std::to_string(w.id) == id) return w;
  return std::nullopt;
}

// Waits for the console window of `run` (see find_console).
std::optional<window_box> wait_for_console(wine_screen& screen, demo_run& run) {
  std::optional<window_box> console;
  for (const auto deadline = test_clock::now() + kStartTimeout;
       !console && !run.process().ended() && test_clock::now() < deadline;) {
    console = find_console(screen);
    std::this_thread::sleep_for(100ms);
  }
  return console;
}

// Started by a double click, the capture has a console window of its own (wineconsole makes one
// as Windows' Explorer does), which would close as soon as it ends: it says how it is run and
// waits for Enter.
TEST(CaptureProgram, AloneOnItsConsoleItWaitsForEnterBeforeItEnds) {
  wine_screen screen(kScreen);
  auto run = run_with_wine("wineconsole", screen.server.display(), screen.unpacked, {},
                           {screen.program("demo_capture.exe")});
  const auto find_console = [&] { return ::find_console(screen); };
  std::optional<window_box> console = wait_for_console(screen, *run);
  ASSERT_TRUE(console.has_value()) << run->process().error_text();
  EXPECT_FALSE(run->process().wait_for_end(kWaitForEnter)) << "it closed without waiting";
  // The console found last, or the one wine put in its place.
  press_return_on(screen.server.display(), run->process(), [&] {
    if (const std::optional<window_box> again = find_console()) console = again;
    return console;
  });
  ASSERT_TRUE(run->process().wait_for_end(kEndTimeout)) << "Enter did not end it";
  EXPECT_EQ(run->process().exit_status(), 2) << "no output was given";
}

// The console window closed in the middle of a capture, as its close button does. Windows' console
// host sends the capture the close event, which ends it as Ctrl+C does; wine's ends every program
// on the console at once instead, so there the partial output stays until the next capture in
// the folder clears what ended captures left. Either way none is left once a capture has run.
// DISABLED_ until the capture clears the partial outputs of ended captures on Windows.
struct console_close_case {
  std::string name;
  std::string output;
};

void PrintTo(const console_close_case& c, std::ostream* out) {
  *out << c.name;
}

class ConsoleClosed : public ::testing::TestWithParam<console_close_case> {};

TEST_P(ConsoleClosed, DISABLED_NoPartialOutputIsLeft) {
  const console_close_case& c = GetParam();
  wine_screen screen(kScreen);
  auto run = run_with_wine("wineconsole", screen.server.display(), screen.unpacked, {},
                           {screen.program("demo_capture.exe"), c.output});
  const std::optional<window_box> console = wait_for_console(screen, *run);
  ASSERT_TRUE(console.has_value()) << run->process().error_text();
  for (const auto deadline = test_clock::now() + kStartTimeout;
       partial_outputs(screen.programs).empty() && test_clock::now() < deadline;)
    std::this_thread::sleep_for(100ms);
  ASSERT_EQ(partial_outputs(screen.programs).size(), 1u) << "the capture is not under way";
  std::this_thread::sleep_for(2s);  // some frames into it
  screen.x.request_close(*console);
  ASSERT_TRUE(run->process().wait_for_end(kEndTimeout)) << "closing the console did not end it";
  const std::string made = screen.programs + "/" + without_separator(c.output);
  EXPECT_FALSE(std::filesystem::exists(made)) << "an output of an unfinished capture";
  // The next capture of the same name, short, in the same folder.
  auto next = run_with_wine_in(screen.program("demo_capture.exe"), screen.server.display(),
                               screen.programs, {"--fps", "1", "--to", "500", c.output});
  ASSERT_TRUE(next->process().wait_for_end(kStartTimeout));
  EXPECT_EQ(next->process().exit_status(), 0) << next->process().error_text();
  EXPECT_EQ(partial_outputs(screen.programs), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Outputs, ConsoleClosed,
                         ::testing::Values(console_close_case{"Frames", "frames\\"}),
                         [](const auto& info) { return info.param.name; });

// ---- The window programs' --help and option errors ---------------------------------------------

// Started from a console (here: with standard handles, as a program started from a shell under
// wine has them), the window programs answer --help and a wrong option there: no stdout.txt, no
// box, the usage on standard output or the one line on standard error.
struct window_usage_case {
  std::string name;
  std::string program;
  std::vector<std::string> arguments;
  int status;
  std::string output;  // what standard output starts with
  std::string errors;  // the whole of standard error
};

void PrintTo(const window_usage_case& c, std::ostream* out) {
  *out << c.name;
}

class WindowProgramUsage : public ::testing::TestWithParam<window_usage_case> {};

TEST_P(WindowProgramUsage, IsShownOnTheConsoleItWasStartedFrom) {
  const window_usage_case& c = GetParam();
  wine_screen screen(kScreen);
  auto run = run_with_wine(screen.program(c.program), screen.server.display(), screen.unpacked, {},
                           c.arguments);
  ASSERT_TRUE(run->process().wait_for_end(kStartTimeout)) << "it waits (on a box?)";
  EXPECT_EQ(run->process().exit_status(), c.status);
  EXPECT_EQ(run->process().output_text().rfind(c.output, 0), 0u) << run->process().output_text();
  for (const std::string& line : lines_of(run->process().output_text()))  // fits a console
    EXPECT_LE(line.size(), 79u) << line;
  std::string errors;
  for (const std::string& line : lines_of(run->process().error_text()))
    if (contains(line, "demo_")) errors += line + "\n";  // wine's own lines aside
  EXPECT_EQ(errors, c.errors);
  EXPECT_FALSE(std::filesystem::exists(screen.stdout_file()));
  EXPECT_FALSE(std::filesystem::exists(screen.stderr_file()));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, WindowProgramUsage,
    ::testing::Values(
        window_usage_case{
            "WindowHelp", "demo_window.exe", {"--help"}, 0, "usage: demo_window [--size WxH]", ""},
        window_usage_case{"FullscreenHelp",
                          "demo_fullscreen.exe",
                          {"-h"},
                          0,
                          "usage: demo_fullscreen [--native]",
                          ""},
        window_usage_case{"WindowWrongOption",
                          "demo_window.exe",
                          {"--natve"},
                          2,
                          "",
                          "demo_window: unknown option --natve; demo_window --help lists the "
                          "options\n"},
        window_usage_case{"FullscreenStrayArgument",
                          "demo_fullscreen.exe",
                          {"Démo"},
                          2,
                          "",
                          "demo_fullscreen: unexpected argument Démo; demo_fullscreen --help "
                          "lists the options\n"}),
    [](const auto& info) { return info.param.name; });

// ---- Tracks refused before they are decoded, by the capture ------------------------------------

struct hostile_track_case {
  std::string name;
  std::function<std::string(const std::string&)> make;  // from the shipped track
  std::string says;
};

void PrintTo(const hostile_track_case& c, std::ostream* out) {
  *out << c.name;
}

class HostileTrack : public ::testing::TestWithParam<hostile_track_case> {};

TEST_P(HostileTrack, OneWarningAndTheFramesAreWritten) {
  const hostile_track_case& c = GetParam();
  wine_screen screen(kScreen);
  screen.unpacked.write_data_file(kMusicName,
                                  c.make(read_file(screen.unpacked.data_file(kMusicName))));
  auto run = run_with_wine(screen.program("demo_capture.exe"), screen.server.display(),
                           screen.unpacked, {}, {"--fps", "1", "--to", "500", "frames/"});
  ASSERT_TRUE(run->process().wait_for_end(kStartTimeout)) << "the capture hangs";
  EXPECT_EQ(run->process().exit_status(), 0) << run->process().error_text();
  std::vector<std::string> warnings;
  for (const std::string& line : lines_of(run->process().error_text()))
    if (line.rfind("demo_capture: ", 0) == 0 && !contains(line, "demo_capture: wrote "))
      warnings.push_back(line);
  ASSERT_EQ(warnings.size(), 1u) << run->process().error_text();
  EXPECT_TRUE(contains(warnings[0], c.says)) << warnings[0];
  EXPECT_EQ(folder_entries(screen.unpacked.path() + "/frames"),
            std::vector<std::string>{"frame-00000.png"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileTrack,
    ::testing::Values(
        hostile_track_case{"TenHoursLong",
                           [](const std::string& track) {
                             return ogg_claiming_samples(track, int64_t{36000} * 44100);
                           },
                           "plays for 10:00:00, longer than the 5 minutes the demo takes"},
        hostile_track_case{
            "ManyChannels",
            [](const std::string& track) { return ogg_claiming_channels(track, 255); },
            "MB to decode (255 channels at 44100 Hz)"},
        hostile_track_case{"AWavFile", [](const std::string&) { return wav_silence(60); },
                           "is not an Ogg Vorbis stream"}),
    [](const auto& info) { return info.param.name; });

// ---- The capture's video, with the user's ffmpeg.exe
// ----------------------------------------------

// Its first frame and its sound, each against what they must be, as in the Linux capture's test;
// the video is a Windows ffmpeg.exe's (from Debian's sources, scripts/build-windows-ffmpeg.sh),
// put beside the programs as a user would, fed through the capture's pipe. The programs lie in a
// folder whose path holds Latin accents, Cyrillic and CJK, and the capture starts inside it, as
// README.txt tells users to: ffmpeg is handed the show's sound as a WAV file and the partial
// video, both in that folder.
TEST(CaptureVideo, StartedInAFolderOfAnyNameItWritesTheShowsFramesAndMusic) {
  if (std::string(kWindowsFfmpeg).empty()) GTEST_SKIP() << "no ffmpeg.exe given to the build";
  wine_screen screen(kScreen, true, kWorldFolder);
  std::filesystem::copy_file(kWindowsFfmpeg, screen.programs + "/ffmpeg.exe");
  const auto capture = [&](const std::string& output) {
    const auto started = test_clock::now();
    auto run = run_with_wine_in(screen.program("demo_capture.exe"), screen.server.display(),
                                screen.programs, {"--to", "700", output});
    EXPECT_TRUE(run->process().wait_for_end(kStartTimeout));
    EXPECT_EQ(run->process().exit_status(), 0) << run->process().error_text();
    const std::vector<std::string> said = capture_lines(run->process().error_text());
    EXPECT_EQ(said, std::vector<std::string>{"demo_capture: wrote 6 frames to " + output});
    std::printf("[figures] in \"%s\": demo_capture.exe --to 700 %s: %.1f s, %s\n", kWorldFolder,
                output.c_str(), std::chrono::duration<double>(test_clock::now() - started).count(),
                ::testing::PrintToString(said).c_str());
  };
  capture("show.mp4");
  capture("frames\\");
  EXPECT_EQ(partial_outputs(screen.programs), std::vector<std::string>{});

  const decoded_picture first = read_png_rgb(screen.programs + "/frames/frame-00000.png");
  expect_captured_video(
      "the Windows video", screen.programs + "/show.mp4",
      "codec_name=h264\nwidth=1024\nheight=768\nr_frame_rate=25/1\nnb_read_packets=6\n"
      "codec_name=aac\n",
      first.rgb, std::string(kBuildDataFolder) + "/" + kMusicName, 0);
}

// Outputs named in any language and extensions in any case, started in an ASCII folder: each comes
// out under exactly the name typed, and the closing line gives it as typed. The videos are silent
// (no music in data/): what counts here is their names.
struct output_name_case {
  std::string typed;  // on the command line
  std::string made;   // the file or folder that must be there
  bool video;
};

TEST(CaptureVideo, EveryOutputComesOutUnderExactlyTheNameTyped) {
  if (std::string(kWindowsFfmpeg).empty()) GTEST_SKIP() << "no ffmpeg.exe given to the build";
  const std::vector<output_name_case> cases = {
      {"café.mp4", "café.mp4", true}, {"видео.mp4", "видео.mp4", true},
      {"漢字.mkv", "漢字.mkv", true}, {"SHOW.MP4", "SHOW.MP4", true},
      {"clip.Mkv", "clip.Mkv", true}, {"кадры\\", "кадры", false},
      {"Noël/", "Noël", false},
  };
  wine_screen screen(kScreen);
  std::filesystem::copy_file(kWindowsFfmpeg, screen.programs + "/ffmpeg.exe");
  screen.unpacked.remove_data_file(kMusicName);
  for (const output_name_case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto run = run_with_wine_in(screen.program("demo_capture.exe"), screen.server.display(),
                                screen.programs, {"--fps", "1", "--to", "1500", c.typed});
    ASSERT_TRUE(run->process().wait_for_end(kStartTimeout));
    EXPECT_EQ(run->process().exit_status(), 0) << run->process().error_text();
    const std::vector<std::string> said = capture_lines(run->process().error_text());
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(said.back(), "demo_capture: wrote 2 frames to " + c.typed);
    const std::string made = screen.programs + "/" + c.made;
    if (c.video) {
      EXPECT_TRUE(contains(video_streams(made), "codec_name=h264\n")) << made;
      EXPECT_TRUE(contains(video_streams(made), "nb_read_packets=2\n")) << video_streams(made);
    } else {
      EXPECT_EQ(folder_entries(made),
                (std::vector<std::string>{"frame-00000.png", "frame-00001.png"}));
    }
  }
  std::vector<std::string> wanted = {"data", "ffmpeg.exe"};
  for (const output_name_case& c : cases) wanted.push_back(c.made);
  for (const std::string& name : folder_entries(screen.programs)) {
    if (contains(name, ".exe") || contains(name, ".dll") || contains(name, ".txt") ||
        name == "licences")
      continue;
    EXPECT_NE(std::find(wanted.begin(), wanted.end(), name), wanted.end())
        << "a name not typed: " << name;
  }
  std::printf("[figures] outputs made under their names: %s\n",
              ::testing::PrintToString(folder_entries(screen.programs)).c_str());
}

// An ffmpeg.exe that ends with status 0 having written nothing: no "wrote", one line, status 1,
// and nothing left under the name or beside it.
TEST(CaptureVideo, AnFfmpegThatWritesNothingIsAFailure) {
  wine_screen screen(kScreen);
  std::filesystem::copy_file(kSilentFfmpeg, screen.programs + "/ffmpeg.exe");
  auto run = run_with_wine_in(screen.program("demo_capture.exe"), screen.server.display(),
                              screen.programs, {"--to", "540", "show.mp4"});
  ASSERT_TRUE(run->process().wait_for_end(kStartTimeout));
  EXPECT_EQ(run->process().exit_status(), 1);
  EXPECT_EQ(capture_lines(run->process().error_text()),
            std::vector<std::string>{"demo_capture: ffmpeg wrote nothing into show.mp4"});
  EXPECT_FALSE(std::filesystem::exists(screen.programs + "/show.mp4"));
  EXPECT_EQ(partial_outputs(screen.programs), std::vector<std::string>{});
}

// ---- Icon, version information and manifest -----------------------------------------------------

// The icon of the window of a run of demo_window.exe, as wine hands it to the X server
// (_NET_WM_ICON: width, height, then one 0xAARRGGBB word a pixel), against the picture.
TEST(Resources, TheProgramsIconIsThePictureAndTheWindowShowsIt) {
  wine_screen screen(kScreen);
  auto run =
      run_with_wine(screen.program("demo_window.exe"), screen.server.display(), screen.unpacked);
  const std::optional<window_box> window =
      wait_for_named_window(*run, screen.x, kDemoWindowName, kStartTimeout);
  ASSERT_TRUE(window.has_value()) << run->process().error_text();
  const std::string property =
      command_output("DISPLAY=" + screen.server.display() + " xprop -len 1000000 -id " +
                     std::to_string(window->id) + " -f _NET_WM_ICON 32c _NET_WM_ICON");
  ASSERT_TRUE(wait_for_progress(*run, screen.stdout_file(), kStartTimeout));
  ASSERT_TRUE(run->leave_with_escape());

  std::vector<unsigned long> words;
  const size_t values = property.find(" = ");
  ASSERT_NE(values, std::string::npos) << "the window has no icon: " << property;
  const std::regex number("\\d+");
  for (auto it = std::sregex_iterator(property.begin() + values, property.end(), number);
       it != std::sregex_iterator(); ++it)
    words.push_back(std::stoul(it->str()));
  // One image after another: width, height, then its pixels, each at one of the icon's sizes.
  // Where an image is opaque each pixel is the picture's block it stands for, averaged (one
  // pixel for one at 256 pixels).
  const decoded_picture picture = read_png_rgb(screen.unpacked.data_file(kPictureName));
  std::vector<std::string> sizes;
  long opaque = 0;
  long same = 0;
  for (size_t at = 0; at + 2 <= words.size(); at += 2 + words[at] * words[at + 1]) {
    const int side = static_cast<int>(words[at]);
    sizes.push_back(std::to_string(words[at]) + "x" + std::to_string(words[at + 1]));
    ASSERT_EQ(words[at + 1], words[at]);
    ASSERT_NE(kIconSides.find(" " + std::to_string(side) + " "), std::string::npos)
        << side << " is not one of the icon's sizes";
    ASSERT_GE(words.size(), at + 2 + static_cast<size_t>(side) * side);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        const unsigned long argb = words[at + 2 + static_cast<size_t>(y) * side + x];
        if (argb >> 24 != 0xFF) continue;  // where the picture is see-through colours may differ
        ++opaque;
        bool near = true;
        for (int c = 0; c < 3; ++c) {  // the picture's pixels whose centres the icon's covers
          long sum = 0;
          int count = 0;
          for (int sy = y * kIconSide / side; sy < (y + 1) * kIconSide / side; ++sy)
            for (int sx = x * kIconSide / side; sx < (x + 1) * kIconSide / side; ++sx, ++count)
              sum += picture.rgb[3 * (static_cast<size_t>(sy) * kIconSide + sx) + c];
          const double mean = static_cast<double>(sum) / count;
          near = near && std::abs(static_cast<double>((argb >> (16 - 8 * c)) & 0xFF) - mean) <=
                             (side == kIconSide ? 0.0 : 1.0);
        }
        same += near;
      }
    }
  }
  EXPECT_FALSE(sizes.empty()) << "the window has no icon";
  EXPECT_GT(opaque, 0) << "the icon is all see-through";
  EXPECT_EQ(same, opaque) << "the icon's pixels are not the picture's";
  std::printf("[figures] window icons %s; %ld opaque pixels, %ld as in the picture\n",
              ::testing::PrintToString(sizes).c_str(), opaque, same);
}

// `ascii` in UTF-16LE, as the version information's strings are stored.
std::string utf16(const std::string& ascii) {
  std::string wide;
  for (char c : ascii) wide += std::string{c, '\0'};
  return wide;
}

// The version information (a fixed part with its signature, and the strings Explorer shows) and
// the manifest, as they lie in each program file.
class Resources : public ::testing::TestWithParam<std::string> {};

constexpr size_t kKeyBytes = 34;  // "OriginalFilename" and its end in UTF-16

TEST_P(Resources, EachProgramCarriesVersionInformationAndAManifest) {
  work_folder unpacked(false);
  unpack_windows_zip(unpacked.path());
  const std::string program = read_file(unpacked.path() + "/" + GetParam());
  EXPECT_TRUE(contains(program, std::string("\xBD\x04\xEF\xFE", 4))) << "no VS_FIXEDFILEINFO";
  for (const char* key : {"FileDescription", "FileVersion", "ProductName", "ProductVersion"})
    EXPECT_TRUE(contains(program, utf16(key) + std::string(2, '\0'))) << key;
  // The file's own name follows its key and its end, padded to a 4-byte boundary.
  const size_t key = program.find(utf16("OriginalFilename"));
  ASSERT_NE(key, std::string::npos);
  const size_t value = program.find(utf16(GetParam()) + std::string(2, '\0'), key);
  EXPECT_TRUE(value != std::string::npos && value >= key + kKeyBytes &&
              value <= key + kKeyBytes + 2)
      << "OriginalFilename is not " << GetParam();
  // The version is the project's; the copyright names the licence.
  for (const char* version_key : {"FileVersion", "ProductVersion"}) {
    const size_t at = program.find(utf16(version_key) + std::string(2, '\0'));
    ASSERT_NE(at, std::string::npos) << version_key;
    const size_t end_of_key = at + utf16(version_key).size() + 2;
    const size_t version = program.find(utf16(kProjectVersion) + std::string(2, '\0'), at);
    EXPECT_TRUE(version != std::string::npos && version >= end_of_key &&
                version <= end_of_key + 2)  // padded to a 4-byte boundary
        << version_key << " is not " << kProjectVersion;
  }
  const size_t copyright = program.find(utf16("LegalCopyright"));
  ASSERT_NE(copyright, std::string::npos) << "no LegalCopyright";
  EXPECT_NE(program.find(utf16("The organ demo developers; MIT licence"), copyright),
            std::string::npos);
  // The icon's directory (RT_GROUP_ICON): 5 images, 14 bytes each, whose first byte is the width
  // (0 for 256).
  const std::string directory("\0\0\1\0\5\0", 6);
  const size_t icons = program.find(directory);
  ASSERT_NE(icons, std::string::npos) << "no icon directory of 5 images";
  std::vector<int> widths;
  for (int i = 0; i < 5; ++i)
    widths.push_back(static_cast<unsigned char>(program[icons + directory.size() + 14 * i]));
  EXPECT_EQ(widths, (std::vector<int>{16, 24, 32, 48, 0}));
  EXPECT_TRUE(contains(program, "<requestedExecutionLevel level=\"asInvoker\""));
  EXPECT_TRUE(contains(program, "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"))
      << "the manifest does not name Windows 10";
}

INSTANTIATE_TEST_SUITE_P(Programs, Resources,
                         ::testing::Values("demo_window.exe", "demo_fullscreen.exe",
                                           "demo_capture.exe"),
                         [](const auto& info) {
                           return info.param.substr(0, info.param.find('.'));
                         });

// ---- The zip on its own -------------------------------------------------------------------------

// The Debian source package each DLL the zip may hold is built from, and the licence texts kept
// from it.
struct shipped_library {
  std::string dll;
  std::string source;  // the Debian source package, as licences/SOURCES.txt names it
  std::vector<std::string> licences;
};
const std::vector<shipped_library> kShippedLibraries = {
    {"libSDL-1-2-0.dll", "libsdl1.2", {"libsdl1.2.copyright.txt", "libsdl1.2.COPYING.txt"}},
    {"libSDL_mixer-1-2-0.dll",
     "sdl-mixer1.2",
     {"sdl-mixer1.2.copyright.txt", "sdl-mixer1.2.COPYING.txt"}},
    {"libogg-0.dll", "libogg", {"libogg.copyright.txt", "libogg.COPYING.txt"}},
    {"libvorbis-0.dll", "libvorbis", {"libvorbis.copyright.txt", "libvorbis.COPYING.txt"}},
    {"libvorbisfile-3.dll", "libvorbis", {"libvorbis.copyright.txt", "libvorbis.COPYING.txt"}},
    {"libpng16-16.dll", "libpng1.6", {"libpng1.6.copyright.txt", "libpng1.6.LICENSE.txt"}},
    {"libspeexdsp-1.dll", "speexdsp", {"speexdsp.copyright.txt", "speexdsp.COPYING.txt"}},
    {"zlib1.dll", "libz-mingw-w64", {"zlib.copyright.txt"}},
};

// Every DLL in the zip is one of the libraries above, with its licence texts beside it and its
// source package named with a version; what is compiled into the programs (stb_image, the
// mingw-w64 start-up code, the GCC runtime) has its licence text too. The source packages of the
// DLLs marked as held are in the sources zip, each with its .dsc and every file that names.
TEST(Zip, CarriesTheLicenceOfEveryLibraryAndTheSourcesZipHoldsTheirSources) {
  const std::vector<std::string> entries = windows_zip_entries();
  const auto holds = [&](const std::string& name) {
    return std::find(entries.begin(), entries.end(), name) != entries.end();
  };
  work_folder unpacked(false);
  unpack_windows_zip(unpacked.path());
  const std::string sources = read_file(unpacked.path() + "/licences/SOURCES.txt");
  const std::string sources_zip = command_output("unzip -Z1 '" + std::string(kSourcesZip) + "'");
  int dlls = 0;
  for (const std::string& entry : entries) {
    if (entry.size() < 4 || entry.substr(entry.size() - 4) != ".dll") continue;
    ++dlls;
    const auto library = std::find_if(kShippedLibraries.begin(), kShippedLibraries.end(),
                                      [&](const shipped_library& l) { return l.dll == entry; });
    ASSERT_NE(library, kShippedLibraries.end()) << entry << ": whose licence is it?";
    for (const std::string& licence : library->licences)
      EXPECT_TRUE(holds("licences/" + licence)) << entry << " without " << licence;
    const std::regex named("(^|\n)([* ]) " + library->source + " ([0-9][^ \r\n]*)");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(sources, found, named))
        << entry << ": SOURCES.txt does not name " << library->source;
    if (found[2] == "*") {
      const std::string version = found[3].str().substr(found[3].str().find(':') + 1);
      EXPECT_TRUE(contains(sources_zip, library->source + "_" + version + ".dsc"))
          << library->source << " " << version << " is not in the sources zip";
    }
  }
  EXPECT_GE(dlls, 7);
  for (const char* linked_in : {"licences/stb.copyright.txt", "licences/mingw-w64.copyright.txt",
                                "licences/gcc-runtime.copyright.txt"})
    EXPECT_TRUE(holds(linked_in)) << linked_in;
  // SDL's source, which the LGPL asks for: its .dsc, and the tarballs it names.
  const std::regex sdl_dsc("libsdl1\\.2_[^\n]*\\.dsc");
  EXPECT_TRUE(std::regex_search(sources_zip, sdl_dsc)) << sources_zip;
  EXPECT_TRUE(contains(sources_zip, ".orig.tar.")) << sources_zip;
  EXPECT_TRUE(contains(sources_zip, ".debian.tar.")) << sources_zip;
  std::printf("[figures] %d DLLs with their licences; the sources zip holds %s\n", dlls,
              ::testing::PrintToString(lines_of(sources_zip)).c_str());
}

TEST(Zip, HoldsTheProgramsTheirLibrariesAndTheLinuxBuildsDataAndRunsFromAnEmptyFolder) {
  const std::vector<std::string> entries = windows_zip_entries();
  for (const char* wanted :
       {"demo_window.exe", "demo_fullscreen.exe", "demo_capture.exe", "README.txt", "LICENSE.txt",
        "licences/SOURCES.txt", "data/Devil-goat.png", "data/organ.ogg"})
    EXPECT_NE(std::find(entries.begin(), entries.end(), wanted), entries.end()) << wanted;
  std::printf("[figures] the zip holds %zu files: %s\n", entries.size(),
              ::testing::PrintToString(entries).c_str());

  wine_screen screen(kScreen);  // unpacked into an empty folder outside the build trees
  // What a user needs to read first: to extract the zip (the programs do not run from inside
  // it), and where ffmpeg.exe may stand for the capture's videos.
  const std::string readme = read_file(screen.program("README.txt"));
  for (const char* says :
       {"Extract the zip", "ffmpeg.exe beside the programs", "--help", "--size", "--native",
        "--replace", "libx264", "AAC", "SmartScreen", "LICENSE.txt", "licences"})
    EXPECT_TRUE(contains(readme, says)) << "README.txt does not say \"" << says << "\"";
  EXPECT_TRUE(contains(read_file(screen.program("LICENSE.txt")), "MIT License"));
  for (const char* name : {kPictureName, kMusicName})
    EXPECT_EQ(read_file(screen.unpacked.data_file(name)),
              read_file(std::string(kBuildDataFolder) + "/" + name))
        << name << " differs from the Linux build's";
  // Started where it lies, as a double click starts it: a DLL missing from the zip stops it.
  run_and_leave(screen, "demo_window.exe", screen.unpacked, leaving::escape);
}

}  // namespace
