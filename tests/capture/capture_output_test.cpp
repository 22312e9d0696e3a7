// What demo_capture leaves on disk when things go wrong partway, run as a process on a private X
// server: an existing output is replaced only when asked (--replace), a folder only when it holds
// nothing but frames; a replacement that fails puts the old folder back; any name means the file
// of that name; Escape, SIGINT and SIGTERM leave nothing under the final name and
// no temporary files; a full disk ends the capture with the reason and nothing left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "default_stop_signals.h"
#include "support/demo_run.h"
#include "support/programs_under_test.h"
#include "support/x_server.h"

namespace {

namespace fs = std::filesystem;

// Screen geometry given to every x_server in this file, so every capture here draws on a screen of
// the same size.
constexpr char kScreen[] = "1024x768x24";
constexpr auto kCaptureTimeout = 120s;  // a few frames; generous for a loaded machine
constexpr auto kStartTimeout = 60s;     // until the first frame is on disk
// Interval between checks while waiting for a partial output to grow; it is short next to
// kStartTimeout, so a wait ends soon after the first write.
constexpr auto kPoll = 50ms;
// Content of the earlier frame; tests compare against it to prove an old capture survived byte for
// byte, or to prove it was replaced (EXPECT_NE).
constexpr char kOldFrame[] = "an earlier capture's frame\n";
constexpr char kSmallDisk[] = "size=256k";  // smaller than one frame
// Path of a library that is preloaded through LD_PRELOAD so that the capture's rename fails; the
// value comes from a build-time macro.
constexpr char kRenameFailure[] = RENAME_FAILURE_LIBRARY;

// The entries of `folder` whose names start with `prefix`.
std::vector<std::string> entries_starting(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> found;
  // rfind with start position 0 can match only at the beginning, so this is a prefix test; an
  // empty prefix keeps every entry, in the order folder_entries gives.
  for (const std::string& name : folder_entries(folder))
    if (name.rfind(prefix, 0) == 0) found.push_back(name);
  return found;
}

// Waits until the capture into `output` (under `folder`) has written something: a frame in the
// partial folder, or bytes in the partial video.
bool wait_until_writing(const work_folder& folder, const std::string& output, demo_run& run) {
  // A folder output is written with a trailing slash ("frames/") but its partial is
  // "frames.partial-…", so the slash is dropped before the prefix is built; "show.mp4" stays as it
  // is. output must not be empty, since back() is read.
  const std::string stem = output.back() == '/' ? output.substr(0, output.size() - 1) : output;
  const test_clock::time_point deadline = test_clock::now() + kStartTimeout;
  // Stops early if the capture exits before writing, so a crash fails the caller's ASSERT at once
  // instead of after the whole kStartTimeout.
  while (test_clock::now() < deadline && !run.process().ended()) {
    // Partials are matched by prefix because the text after "partial-" is not known to this test.
    for (const std::string& partial : entries_starting(folder.path(), stem + ".partial-")) {
      const fs::path path = fs::path(folder.path()) / partial;
      std::error_code ec;
      // A partial folder counts once it holds any entry, a partial file once it has a byte; the
      // error_code overloads keep a partial that disappears mid-check from throwing.
      if (fs::is_directory(path, ec) ? !fs::is_empty(path, ec) : fs::file_size(path, ec) > 0)
        return true;
    }
    std::this_thread::sleep_for(kPoll);
  }
  // False either on timeout or because the capture ended first; callers print its standard error
  // to tell which.
  return false;
}

// The earlier capture's folder must be exactly as set up: the single frame-00000.png, still
// holding kOldFrame.
void expect_old_frames_intact(const work_folder& folder) {
  EXPECT_EQ(folder_entries(folder.path() + "/frames"), std::vector<std::string>{"frame-00000.png"});
  EXPECT_EQ(read_file(folder.path() + "/frames/frame-00000.png"), kOldFrame);
}

// ---- Interrupted --------------------------------------------------------------------------------

enum class interruption { escape, sigint, sigterm };

// One way of interrupting: name labels the test, output is the command-line output (a trailing
// slash for frames, a file name for a video), how picks the key or signal.
struct interruption_case {
  std::string name;
  std::string output;
  interruption how;
};

// Lets gtest name the case by its name in messages instead of dumping the struct's bytes.
void PrintTo(const interruption_case& c, std::ostream* out) {
  *out << c.name;
}

class Interrupted : public ::testing::TestWithParam<interruption_case> {};

TEST_P(Interrupted, LeavesNothingButWhatWasThereAndFails) {
  const interruption_case& c = GetParam();
  x_server server(kScreen);
  work_folder folder;
  folder.write_file("frames/frame-00000.png", kOldFrame);  // an earlier capture, to be kept
  // Held by pointer so the run can be built inside the inner block yet outlive the guard declared
  // there.
  std::unique_ptr<demo_run> started;
  {
    // While this guard lives, the stop signals have their default actions, which the capture
    // started here inherits as it would from a terminal; the guard ends with the block, after the
    // start.
    const default_stop_signals as_from_a_terminal;
    started = std::make_unique<demo_run>(kCaptureProgram, server.display(), folder,
                                         std::vector<std::pair<std::string, std::string>>{},
                                         std::vector<std::string>{"--replace", c.output});
  }
  demo_run& run = *started;
  // The interruption comes only once output exists, so the test proves that partial writes are
  // cleaned up, not merely that nothing had begun.
  ASSERT_TRUE(wait_until_writing(folder, c.output, run)) << run.process().error_text();
  switch (c.how) {
    case interruption::escape:
      ASSERT_TRUE(run.leave_with_escape(kCaptureTimeout));
      break;
    case interruption::sigint:
    case interruption::sigterm:
      // Both signals go to the capture's own pid, and the same branch then waits for its end.
      kill(run.process().pid(), c.how == interruption::sigint ? SIGINT : SIGTERM);
      ASSERT_TRUE(run.process().wait_for_end(kCaptureTimeout));
      break;
  }
  // For every way of stopping, the capture must exit by itself with status 1 rather than end by
  // the signal.
  EXPECT_EQ(run.process().end_signal(), 0);
  EXPECT_EQ(run.process().exit_status(), 1);
  EXPECT_TRUE(contains(run.process().error_text(), "demo_capture: interrupted"))
      << run.process().error_text();
  // Besides data, which every work folder here holds, only the old frames remain: no partial, no
  // temporary file, and the folder was not replaced despite --replace.
  EXPECT_EQ(folder_entries(folder.path()), (std::vector<std::string>{"data", "frames"}));
  expect_old_frames_intact(folder);
}

// Three ways of stopping times two kinds of output gives six cases; the names double as gtest test
// names, so they hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Ways, Interrupted,
    ::testing::Values(interruption_case{"EscapeFrames", "frames/", interruption::escape},
                      interruption_case{"SigintFrames", "frames/", interruption::sigint},
                      interruption_case{"SigtermFrames", "frames/", interruption::sigterm},
                      interruption_case{"EscapeVideo", "show.mp4", interruption::escape},
                      interruption_case{"SigintVideo", "show.mp4", interruption::sigint},
                      interruption_case{"SigtermVideo", "show.mp4", interruption::sigterm}),
    [](const auto& info) { return info.param.name; });

// ---- An existing output folder ------------------------------------------------------------------

// Runs a short capture (two frames) into frames/ of `folder`, replacing what is there, to its end.
demo_run& capture_two_frames(std::unique_ptr<demo_run>& run, const x_server& server,
                             const work_folder& folder,
                             std::vector<std::pair<std::string, std::string>> environment = {}) {
  // The caller's holder owns the run, so the reference returned stays valid after this returns;
  // the environment is moved in, for example an LD_PRELOAD entry.
  run =
      std::make_unique<demo_run>(kCaptureProgram, server.display(), folder, std::move(environment),
                                 std::vector<std::string>{"--to", "540", "--replace", "frames/"});
  // EXPECT rather than ASSERT, because gtest's ASSERT needs a function returning void; callers
  // still check the exit status.
  EXPECT_TRUE(run->process().wait_for_end(kCaptureTimeout));
  return *run;
}

TEST(ExistingFolder, OfFramesOnlyIsReplaced) {
  x_server server(kScreen);
  work_folder folder;
  folder.write_file("frames/frame-00000.png", kOldFrame);
  // frame-09999.png is a valid frame name beyond anything a two-frame capture writes, so its
  // survival would show a merge rather than a replacement.
  folder.write_file("frames/frame-09999.png", kOldFrame);
  std::unique_ptr<demo_run> holder;
  demo_run& run = capture_two_frames(holder, server, folder);
  EXPECT_EQ(run.process().exit_status(), 0) << run.process().error_text();
  EXPECT_EQ(folder_entries(folder.path()), (std::vector<std::string>{"data", "frames"}));
  // Exactly the two new frames: the high-numbered old one is gone, and frame 0 now holds a drawn
  // picture instead of the old text.
  EXPECT_EQ(folder_entries(folder.path() + "/frames"),
            (std::vector<std::string>{"frame-00000.png", "frame-00001.png"}));
  EXPECT_NE(read_file(folder.path() + "/frames/frame-00000.png"), kOldFrame);
}

// Something besides the frames in the folder: one file, at `path` within the work folder (a path
// through "frame-00001.png/" makes that a folder).
struct other_content_case {
  std::string name;
  std::string path;
};

void PrintTo(const other_content_case& c, std::ostream* out) {
  *out << c.name;
}

class ExistingFolderWithMore : public ::testing::TestWithParam<other_content_case> {};

TEST_P(ExistingFolderWithMore, IsRefusedAndLeftUntouched) {
  x_server server(kScreen);
  work_folder folder;
  folder.write_file("frames/frame-00000.png", kOldFrame);
  folder.write_file(GetParam().path, "mine\n");
  // Listed before the run, so the folder can be compared entry for entry afterwards, extra file or
  // subfolder included.
  const std::vector<std::string> before = folder_entries(folder.path() + "/frames");
  std::unique_ptr<demo_run> holder;
  demo_run& run = capture_two_frames(holder, server, folder);
  EXPECT_EQ(run.process().exit_status(), 1);
  const std::vector<std::string> errors = lines_of(run.process().error_text());
  // Exactly one line on standard error: the refusal comes before any progress output.
  ASSERT_EQ(errors.size(), 1u) << run.process().error_text();
  EXPECT_TRUE(contains(errors[0], "frames/ already holds other files than frames")) << errors[0];
  EXPECT_EQ(folder_entries(folder.path()), (std::vector<std::string>{"data", "frames"}));
  EXPECT_EQ(folder_entries(folder.path() + "/frames"), before);
  EXPECT_EQ(read_file(folder.path() + "/frames/frame-00000.png"), kOldFrame);
}

// AFolder puts a folder under a frame's name, so entry types count and not just names; the last
// four are each refused, so a frame needs lowercase "frame-", digits only, and nothing after
// ".png".
INSTANTIATE_TEST_SUITE_P(
    Contents, ExistingFolderWithMore,
    ::testing::Values(other_content_case{"AnotherFile", "frames/notes.txt"},
                      other_content_case{"AFolder", "frames/frame-00001.png/inside"},
                      // Files named nearly as frames are not frames.
                      other_content_case{"NoDigits", "frames/frame-.png"},
                      other_content_case{"ALetterAmongTheDigits", "frames/frame-0000a.png"},
                      other_content_case{"CapitalF", "frames/Frame-00001.png"},
                      other_content_case{"MoreAfterTheEnding", "frames/frame-00001.png.bak"}),
    [](const auto& info) { return info.param.name; });

TEST(ExistingFolder, IsPutBackWhenTheNewOneCannotTakeItsPlace) {
  x_server server(kScreen);
  work_folder folder;
  folder.write_file("frames/frame-00000.png", kOldFrame);
  std::unique_ptr<demo_run> holder;
  // With rename failing, the finished new folder cannot take the old one's place, and the old
  // folder must come back whole.
  demo_run& run = capture_two_frames(holder, server, folder, {{"LD_PRELOAD", kRenameFailure}});
  EXPECT_EQ(run.process().exit_status(), 1);
  EXPECT_TRUE(contains(run.process().error_text(), "cannot rename")) << run.process().error_text();
  EXPECT_EQ(folder_entries(folder.path()), (std::vector<std::string>{"data", "frames"}));
  expect_old_frames_intact(folder);
}

// ---- What is there is kept unless the user asks -------------------------------------------------

struct kept_output_case {
  std::string name;
  std::string output;    // as given on the command line
  std::string existing;  // a file under the work folder, made before the capture
  bool replace;          // --replace given
  std::string says;      // what the one line says
};

void PrintTo(const kept_output_case& c, std::ostream* out) {
  *out << c.name;
}

class ExistingOutput : public ::testing::TestWithParam<kept_output_case> {};

TEST_P(ExistingOutput, IsRefusedBeforeDrawingAndLeftUntouched) {
  const kept_output_case& c = GetParam();
  x_server server(kScreen);
  work_folder folder;
  // existing may contain a slash, which makes its first component a folder.
  folder.write_file(c.existing, "mine\n");
  std::vector<std::string> arguments{"--to", "540"};
  if (c.replace) arguments.push_back("--replace");
  arguments.push_back(c.output);
  demo_run run(kCaptureProgram, server.display(), folder, {}, arguments);
  ASSERT_TRUE(run.process().wait_for_end(kCaptureTimeout));
  EXPECT_EQ(run.process().exit_status(), 1);
  const std::vector<std::string> errors = lines_of(run.process().error_text());
  ASSERT_EQ(errors.size(), 1u) << run.process().error_text();
  EXPECT_TRUE(contains(errors[0], c.says)) << errors[0];
  EXPECT_EQ(read_file(folder.path() + "/" + c.existing), "mine\n");
  // The top-level entry that existing made, e.g. "a" for "a/frame-1.png"; with no slash find gives
  // npos and substr keeps the whole name. It is sorted like every expected listing here.
  std::vector<std::string> expected{"data", c.existing.substr(0, c.existing.find('/'))};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder_entries(folder.path()), expected);
}

// The first three lack --replace; the last three give it, but the entry there is of the wrong
// kind, which --replace does not override.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ExistingOutput,
    ::testing::Values(
        kept_output_case{"FolderOfFrames", "a/", "a/frame-1.png", false, "give --replace"},
        kept_output_case{"Video", "c.mp4", "c.mp4", false, "give --replace"},
        kept_output_case{"Matroska", "c.mkv", "c.mkv", false, "give --replace"},
        kept_output_case{"FolderForAVideo", "c.mp4", "c.mp4/mine.txt", true, "is a folder"},
        kept_output_case{"FolderWithMore", "a/", "a/notes.txt", true,
                         "a/ already holds other files than frames"},
        kept_output_case{"FileForFrames", "a/", "a", true, "exists and is not a folder"}),
    [](const auto& info) { return info.param.name; });

// A link under the output's name is something there too, even when it leads nowhere.
TEST(ExistingLink, ThatLeadsNowhereIsKept) {
  x_server server(kScreen);
  work_folder folder;
  // name is the output without a trailing slash, so "a/" is linked as "a" and "c.mp4" as itself.
  for (const std::string output : {"c.mp4", "a/"}) {
    const std::string name = output.substr(0, output.find('/'));
    // The link's target does not exist, so a check that follows links would find nothing there;
    // the capture must still refuse.
    fs::create_symlink("nowhere", folder.path() + "/" + name);
    demo_run run(kCaptureProgram, server.display(), folder, {}, {"--to", "540", output});
    ASSERT_TRUE(run.process().wait_for_end(kCaptureTimeout));
    EXPECT_EQ(run.process().exit_status(), 1) << output;
    // The link itself is unchanged, not replaced by a file or a folder.
    EXPECT_EQ(fs::read_symlink(folder.path() + "/" + name), "nowhere") << output;
    // Removed so that the next output starts again from a work folder holding only data.
    fs::remove(folder.path() + "/" + name);
  }
}

TEST(ExistingVideo, IsReplacedWhenAsked) {
  x_server server(kScreen);
  work_folder folder;
  folder.write_file("c.mp4", "mine\n");
  demo_run run(kCaptureProgram, server.display(), folder, {},
               {"--to", "540", "--replace", "c.mp4"});
  ASSERT_TRUE(run.process().wait_for_end(kCaptureTimeout));
  EXPECT_EQ(run.process().exit_status(), 0) << run.process().error_text();
  // More than 1000 bytes tells a real video from the five bytes of the old content.
  EXPECT_GT(fs::file_size(folder.path() + "/c.mp4"), 1000u);
  EXPECT_EQ(folder_entries(folder.path()), (std::vector<std::string>{"c.mp4", "data"}));
}

// ---- Names that ffmpeg would read as protocols
// ---------------------------------------------------

class ProtocolLikeName : public ::testing::TestWithParam<std::string> {};

// Each name holds a colon; the capture must create a file of exactly that name in the work folder.
TEST_P(ProtocolLikeName, IsAFileOfThatNameWrittenInFull) {
  const std::string& name = GetParam();
  x_server server(kScreen);
  work_folder folder;
  demo_run run(kCaptureProgram, server.display(), folder, {}, {"--to", "540", name});
  ASSERT_TRUE(run.process().wait_for_end(kCaptureTimeout));
  EXPECT_EQ(run.process().exit_status(), 0) << run.process().error_text();
  EXPECT_EQ(folder_entries(folder.path()), (std::vector<std::string>{"data", name}));
  std::error_code ec;
  EXPECT_GT(fs::file_size(folder.path() + "/" + name, ec), 1000u) << "an empty or missing video";
}

INSTANTIATE_TEST_SUITE_P(Names, ProtocolLikeName,
                         ::testing::Values("pipe:1.mkv", "file:c.mp4", "tcp:x.mp4", "data:,x.mkv"),
                         [](const auto& info) {
                           // gtest test names take only letters, digits and underscores, so every
                           // other character becomes '_', e.g. "pipe:1.mkv" becomes "pipe_1_mkv";
                           // the cast to unsigned char keeps isalnum defined for every char.
                           std::string name;
                           for (char ch : info.param)
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

// ---- A full disk --------------------------------------------------------------------------------

// A tmpfs too small for one frame, mounted on a folder for as long as it lives.
class small_disk {
 public:
  // Creates the mount point and mounts a tmpfs of kSmallDisk's size there; if mounting fails,
  // reason_ keeps strerror's text and nothing is mounted.
  explicit small_disk(const std::string& at) : at_(at) {
    fs::create_directory(at);
    if (mount("tmpfs", at.c_str(), "tmpfs", 0, kSmallDisk) != 0) reason_ = std::strerror(errno);
  }
  ~small_disk() {
    // Unmounts only what was mounted; MNT_DETACH lets the unmount go through even if something
    // still holds the mount.
    if (reason_.empty()) umount2(at_.c_str(), MNT_DETACH);
  }
  // Not copyable: a copy's destructor would unmount the same folder a second time.
  small_disk(const small_disk&) = delete;
  small_disk& operator=(const small_disk&) = delete;
  const std::string& failure() const { return reason_; }  // "" once mounted

 private:
  // Mount point, kept for the destructor.
  std::string at_;
  std::string reason_;
};

struct full_disk_case {
  std::string name;
  std::string output;  // under the small disk
  std::string says;
};

void PrintTo(const full_disk_case& c, std::ostream* out) {
  *out << c.name;
}

class FullDisk : public ::testing::TestWithParam<full_disk_case> {};

TEST_P(FullDisk, EndsTheCaptureWithTheReasonAndLeavesNothing) {
  x_server server(kScreen);
  work_folder folder;
  // Declared after folder, so it is destroyed first: the tmpfs is detached before the work folder
  // goes away.
  const small_disk disk(folder.path() + "/disk");
  // Mounting needs root (CAP_SYS_ADMIN), which the test command's machines have.
  ASSERT_EQ(disk.failure(), "") << "cannot mount a small tmpfs to fill";
  // A longer span than the other tests use, though the first frame already exceeds the disk.
  demo_run run(kCaptureProgram, server.display(), folder, {},
               {"--to", "1500", "disk/" + GetParam().output});
  ASSERT_TRUE(run.process().wait_for_end(kCaptureTimeout));
  EXPECT_EQ(run.process().exit_status(), 1);
  const std::vector<std::string> errors = lines_of(run.process().error_text());
  ASSERT_FALSE(errors.empty());
  // The last line is checked, since lines may precede it; a frames output reports the system's
  // error text, while a video output reports ffmpeg's failure.
  EXPECT_TRUE(contains(errors.back(), GetParam().says)) << errors.back();
  // The mount point must be left empty: no partial and no temporary file.
  EXPECT_EQ(folder_entries(folder.path() + "/disk"), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Outputs, FullDisk,
                         ::testing::Values(full_disk_case{"Frames", "frames/",
                                                          "No space left on device"},
                                           full_disk_case{"Video", "show.mp4", "ffmpeg failed"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
