// Hostile files and a hostile start, as a security tester would try them on the real programs:
// standard descriptors closed at the start, things that are not files under the data files' names,
// files the user may not read, pictures and tracks whose headers claim sizes and lengths beyond the
// demo's bounds, data just within them (with the peak memory), and padding after the track's
// stream. Each gives one line and a defined end; nothing hangs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "support/demo_run.h"
#include "support/hostile_files.h"
#include "support/named_case.h"
#include "support/programs_under_test.h"
#include "support/test_pictures.h"
#include "support/x_client.h"
#include "support/x_server.h"

namespace {

namespace fs = std::filesystem;

constexpr char kScreen[] = "1024x768x24";
constexpr auto kEndTimeout = 60s;      // a start that fails, or a short capture, ends long before
constexpr auto kStartTimeout = 60s;    // the show's window appears long before
constexpr auto kShowFor = 3s;          // a show with a closed descriptor runs this long
constexpr int64_t kTrackRate = 44100;  // the shipped track's samples a second
constexpr int64_t kTenHours = 10 * 3600;      // seconds
constexpr long kPadding = 256L << 20;         // bytes after the track's stream
constexpr long kMostReadAtStart = 64L << 20;  // all a start reads, the X connection included

void make_fifo(const std::string& path) {
  fs::remove_all(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
}

void make_folder(const std::string& path) {
  fs::remove_all(path);
  fs::create_directories(path + "/inside");
}

// The bytes the process `pid` has read so far (its rchar in /proc).
long bytes_read(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

// ---- Standard descriptors closed at the start ---------------------------------------------------

struct closed_case : named_case {
  std::string program;
  std::vector<int> closed;
  bool picture;  // the picture is there
  std::vector<std::string> arguments;
  int status;  // how it ends
};

class ClosedDescriptor : public ::testing::TestWithParam<closed_case> {};

// The window programs run until Escape (looked for as a window, as their progress lines may be
// gone); the capture and a failed start end by themselves.
TEST_P(ClosedDescriptor, NeverHangsAndEndsAsUsual) {
  const closed_case& c = GetParam();
  private_screen screen(kScreen);
  // Without the picture: a copy of the program with no data beside it, in a folder without data.
  const work_folder bare(false);
  const std::string program = c.picture ? c.program : bare.copy_program(c.program);
  if (!c.picture) screen.folder.remove_data_file(kPictureName);
  demo_run run(program, screen.server.display(), screen.folder, {}, c.arguments, c.closed);
  const bool shows = c.program != kCaptureProgram && c.status == 0;
  if (shows) {
    ASSERT_TRUE(screen.x.wait_for_demo_window(kStartTimeout).has_value());
    std::this_thread::sleep_for(kShowFor);  // long enough for a few progress lines
    EXPECT_FALSE(run.process().ended()) << run.process().error_text();
    ASSERT_TRUE(run.leave_with_escape()) << "Escape did not end the show";
  }
  ASSERT_TRUE(run.process().wait_for_end(kEndTimeout)) << "the program hangs";
  EXPECT_EQ(run.process().end_signal(), 0);
  EXPECT_EQ(run.process().exit_status(), c.status);
  if (c.program == kCaptureProgram) {
    EXPECT_EQ(folder_entries(screen.folder.path() + "/o").size(), 13u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ClosedDescriptor,
    ::testing::Values(
        closed_case{"WindowWithoutOutput", kWindowProgram, {1}, true, {}, 0},
        closed_case{"WindowWithoutError", kWindowProgram, {2}, true, {}, 0},
        closed_case{"WindowWithoutAny", kWindowProgram, {0, 1, 2}, true, {}, 0},
        closed_case{"WindowWithoutErrorNorPicture", kWindowProgram, {2}, false, {}, 1},
        closed_case{"FullscreenWithoutOutput", kFullscreenProgram, {1}, true, {}, 0},
        closed_case{"FullscreenWithoutError", kFullscreenProgram, {2}, true, {}, 0},
        closed_case{"CaptureWithoutError", kCaptureProgram, {2}, true, {"--to", "1000", "o/"}, 0},
        closed_case{"CaptureWithoutOutput", kCaptureProgram, {1}, true, {"--to", "1000", "o/"}, 0},
        closed_case{"CaptureWithoutInput", kCaptureProgram, {0}, true, {"--to", "1000", "o/"}, 0}),
    by_case_name());

// ---- Pictures that are refused before they are decoded ------------------------------------------

// A data file made hostile in a work folder, and what the one line about it says.
struct hostile_file_case : named_case {
  std::function<void(const work_folder&)> place;
  std::string says;
};

class HostilePicture : public ::testing::TestWithParam<hostile_file_case> {};

TEST_P(HostilePicture, OneLineSayingWhatIsWrongAndStatusOne) {
  const hostile_file_case& c = GetParam();
  x_server server(kScreen);
  work_folder folder;
  c.place(folder);
  demo_run run(kWindowProgram, server.display(), folder);
  ASSERT_TRUE(run.process().wait_for_end(kEndTimeout)) << "the start hangs";
  EXPECT_EQ(run.process().end_signal(), 0);
  EXPECT_EQ(run.process().exit_status(), 1);
  const std::vector<std::string> errors = lines_of(run.process().error_text());
  ASSERT_EQ(errors.size(), 1u) << run.process().error_text();
  EXPECT_TRUE(contains(errors[0], std::string("data/") + kPictureName)) << errors[0];
  EXPECT_TRUE(contains(errors[0], c.says)) << errors[0];
}

void write_picture(const work_folder& f, const std::string& bytes) {
  f.write_data_file(kPictureName, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostilePicture,
    ::testing::Values(
        hostile_file_case{"AFolder",
                          [](const work_folder& f) { make_folder(f.data_file(kPictureName)); },
                          "is a folder, not a file"},
        hostile_file_case{"AFifo",
                          [](const work_folder& f) { make_fifo(f.data_file(kPictureName)); },
                          "is a pipe (FIFO), not a file"},
        hostile_file_case{
            "SixteenBitsOf16384Squared",
            [](const work_folder& f) { write_picture(f, png_claiming(16384, 16384, 16, 6)); },
            "16384x16384 pixels; the demo takes pictures of up to 4096x4096"},
        hostile_file_case{
            "TallAndNarrow",
            [](const work_folder& f) { write_picture(f, png_claiming(16383, 32767)); },
            "16383x32767"},
        hostile_file_case{"WideAndFlat",
                          [](const work_folder& f) { write_picture(f, png_claiming(20000, 1)); },
                          "20000x1"},
        hostile_file_case{"OneOverTheLimit",
                          [](const work_folder& f) { write_picture(f, png_claiming(1, 4097)); },
                          "1x4097"},
        hostile_file_case{
            "NoPixels", [](const work_folder& f) { write_picture(f, png_claiming(0, 0)); }, "0x0"},
        hostile_file_case{
            "ATrackInstead",
            [](const work_folder& f) { write_picture(f, read_file(f.data_file(kMusicName))); },
            "not a PNG picture"}),
    by_case_name());

// ---- Tracks that are refused before they are decoded --------------------------------------------

class HostileTrack : public ::testing::TestWithParam<hostile_file_case> {};

// The show goes on silently after one warning; the capture of a frame as well.
TEST_P(HostileTrack, OneWarningAndTheShowGoesOnSilently) {
  const hostile_file_case& c = GetParam();
  for (const std::string program : {kWindowProgram, kCaptureProgram}) {
    SCOPED_TRACE(program);
    x_server server(kScreen);
    work_folder folder;
    c.place(folder);
    const bool capture = program == kCaptureProgram;
    demo_run run(program, server.display(), folder, {},
                 capture ? std::vector<std::string>{"--fps", "1", "--to", "500", "o/"}
                         : std::vector<std::string>{});
    if (capture) {
      ASSERT_TRUE(run.process().wait_for_end(kEndTimeout)) << "the capture hangs";
    } else {
      ASSERT_TRUE(run.wait_until_running(kStartTimeout)) << run.process().error_text();
      ASSERT_TRUE(run.leave_with_escape());
    }
    EXPECT_EQ(run.process().end_signal(), 0);
    EXPECT_EQ(run.process().exit_status(), 0);
    // Lines under the program's name, less the capture's closing "wrote 1 frame to o/".
    const std::string voice = std::filesystem::path(program).filename().string() + ": ";
    std::vector<std::string> warnings;
    for (const std::string& line : lines_of(run.process().error_text()))
      if (line.rfind(voice, 0) == 0 && !contains(line, voice + "wrote ")) warnings.push_back(line);
    ASSERT_EQ(warnings.size(), 1u) << run.process().error_text();
    EXPECT_TRUE(contains(warnings[0], "no sound: " + folder.data_file(kMusicName))) << warnings[0];
    EXPECT_TRUE(contains(warnings[0], c.says)) << warnings[0];
  }
}

void write_track(const work_folder& f, const std::string& bytes) {
  f.write_data_file(kMusicName, bytes);
}

std::string shipped_track(const work_folder& f) {
  return read_file(f.data_file(kMusicName));
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileTrack,
    ::testing::Values(
        hostile_file_case{"AFolder",
                          [](const work_folder& f) { make_folder(f.data_file(kMusicName)); },
                          "is a folder, not a file"},
        hostile_file_case{"AFifo", [](const work_folder& f) { make_fifo(f.data_file(kMusicName)); },
                          "is a pipe (FIFO), not a file"},
        hostile_file_case{"AWavFile", [](const work_folder& f) { write_track(f, wav_silence(60)); },
                          "is not an Ogg Vorbis stream"},
        hostile_file_case{"TenHoursLong",
                          [](const work_folder& f) {
                            write_track(
                                f, ogg_claiming_samples(shipped_track(f), kTenHours * kTrackRate));
                          },
                          "plays for 10:00:00, longer than the 5 minutes the demo takes"},
        hostile_file_case{"LongerThanAnIntCounts",
                          [](const work_folder& f) {
                            write_track(f, ogg_claiming_samples(shipped_track(f), INT64_MAX));
                          },
                          "longer than the 5 minutes"},
        hostile_file_case{
            "EndPageCountsNoSamples",
            [](const work_folder& f) { write_track(f, ogg_claiming_samples(shipped_track(f), 0)); },
            "decodes to more sound than its pages count"},
        hostile_file_case{
            "NoPageCountsSamples",
            [](const work_folder& f) { write_track(f, ogg_counting_no_samples(shipped_track(f))); },
            "does not tell the length of its stream"},
        hostile_file_case{"ManyChannels",
                          [](const work_folder& f) {
                            write_track(f, ogg_claiming_channels(shipped_track(f), 255));
                          },
                          "MB to decode (255 channels at 44100 Hz)"}),
    by_case_name());

// ---- Files the user may not read ----------------------------------------------------------------

// The program runs as another user (nobody), for whom the file's mode (000) forbids reading; the
// test itself runs as root, whom no mode stops.
TEST(UnreadableFile, TheLineSaysPermissionDenied) {
  for (const std::string name : {kPictureName, kMusicName}) {
    SCOPED_TRACE(name);
    x_server server(kScreen);
    work_folder folder;
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    fs::permissions(folder.data_file(name), fs::perms::none);
    demo_run run("setpriv", server.display(), folder, {},
                 {"--reuid=nobody", "--regid=nogroup", "--clear-groups", kWindowProgram});
    const bool picture = name == kPictureName;
    if (picture) {
      ASSERT_TRUE(run.process().wait_for_end(kEndTimeout)) << "the start hangs";
      EXPECT_EQ(run.process().exit_status(), 1);
    } else {
      ASSERT_TRUE(run.wait_until_running(kStartTimeout)) << run.process().error_text();
      ASSERT_TRUE(run.leave_with_escape());
      EXPECT_EQ(run.process().exit_status(), 0);
    }
    const std::vector<std::string> errors = lines_of(run.process().error_text());
    ASSERT_EQ(errors.size(), 1u) << run.process().error_text();
    EXPECT_TRUE(contains(errors[0], "cannot open /") &&
                contains(errors[0], "/data/" + name + ": permission denied"))
        << errors[0];
  }
}

// ---- Data at the bounds -------------------------------------------------------------------------

struct bound_case : named_case {
  std::function<void(const work_folder&)> place;  // may be empty: the shipped data
};

// A track of `seconds` of a sine tone at `rate` Hz and `channels`, encoded by sox.
void write_tone(const work_folder& f, int seconds, int rate, int channels) {
  launch_options sox;
  sox.program = "sox";
  sox.arguments = {"-n",   "-r", std::to_string(rate),    "-c",    std::to_string(channels),
                   "-C",   "0",  f.data_file(kMusicName), "synth", std::to_string(seconds),
                   "sine", "440"};
  ASSERT_EQ(run_to_end(sox, 300s), 0) << "sox cannot make the track";
}

class WithinTheBounds : public ::testing::TestWithParam<bound_case> {};

// The largest picture and the longest tracks the bounds let through are taken without a word; the
// peak memory of a two-frame capture that loads them is the figure to watch.
TEST_P(WithinTheBounds, LoadsWithoutAWordAndPrintsThePeakMemory) {
  const bound_case& c = GetParam();
  x_server server(kScreen);
  work_folder folder;
  if (c.place) c.place(folder);
  if (HasFatalFailure()) return;
  demo_run run(kCaptureProgram, server.display(), folder, {}, {"--fps", "1", "--to", "1500", "o/"});
  ASSERT_TRUE(run.process().wait_for_end(kEndTimeout)) << "the capture hangs";
  EXPECT_EQ(run.process().exit_status(), 0) << run.process().error_text();
  // Not a word but the closing "wrote 2 frames to o/".
  for (const std::string& line : lines_of(run.process().error_text())) {
    if (line.rfind("demo_capture: ", 0) == 0) {
      EXPECT_EQ(line, "demo_capture: wrote 2 frames to o/");
    }
  }
  std::printf("[figures] %s: peak resident memory %.0f MB\n", c.name.c_str(),
              run.process().peak_resident_kb() / 1024.0);
}

constexpr int kLongestTone = 299;  // seconds: just within the 5 minutes

INSTANTIATE_TEST_SUITE_P(Data, WithinTheBounds,
                         ::testing::Values(bound_case{"Shipped", nullptr},
                                           bound_case{"Largest picture (4096x4096 RGBA)",
                                                      [](const work_folder& f) {
                                                        write_white_png(f.data_file(kPictureName),
                                                                        png_layout::rgba, 4096,
                                                                        4096);
                                                      }},
                                           bound_case{"Longest track (4:59, 44.1 kHz stereo)",
                                                      [](const work_folder& f) {
                                                        write_tone(f, kLongestTone, 44100, 2);
                                                      }},
                                           bound_case{"Longest track (4:59, 8 kHz mono)",
                                                      [](const work_folder& f) {
                                                        write_tone(f, kLongestTone, 8000, 1);
                                                      }}),
                         [](const auto& info) {
                           std::string name;
                           for (char ch : info.param.name)
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

// ---- Padding after the stream -------------------------------------------------------------------

// The track's stream is read up to its end page, and what follows it is never read: the start
// reads far less than the padding.
TEST(PaddedTrack, ThePaddingIsNeverRead) {
  private_screen screen(kScreen);
  const std::string track = screen.folder.data_file(kMusicName);
  fs::resize_file(track, fs::file_size(track) + kPadding);  // a sparse tail of zeros
  demo_run run(kWindowProgram, screen.server.display(), screen.folder);
  ASSERT_TRUE(run.wait_until_running(kStartTimeout)) << run.process().error_text();
  const long read = bytes_read(run.process().pid());
  const auto started = run.process().wait_for_line([](const std::string&) { return true; }, 0s);
  ASSERT_TRUE(run.leave_with_escape());
  EXPECT_EQ(run.process().exit_status(), 0);
  EXPECT_EQ(run.process().error_text(), "");
  EXPECT_GE(read, 0);
  EXPECT_LT(read, kMostReadAtStart) << "the padding was read";
  std::printf("[figures] %ld MB of padding: %.1f MB read by the first progress line, %.2f s\n",
              kPadding >> 20, read / 1048576.0,
              std::chrono::duration<double>(started->arrived - run.process().started()).count());
}

}  // namespace
