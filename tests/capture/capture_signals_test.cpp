// demo_capture told to stop while ffmpeg does not cooperate, run as a process on a private X
// server with a stand-in for ffmpeg first on PATH: a script that sleeps, after it stops reading
// the frames or after reading them all. SIGINT, SIGTERM and SIGHUP each end the capture within a
// second, with the partial output removed and no process of the stand-in left. A capture that
// SIGKILL ended leaves its partial output, which the next capture of that output clears, while a
// partial output of a process that still runs is kept.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "default_stop_signals.h"
#include "support/demo_run.h"
#include "support/programs_under_test.h"
#include "support/x_server.h"

namespace {

namespace fs = std::filesystem;

constexpr char kScreen[] = "1024x768x24";
constexpr auto kStartTimeout = 60s;  // until the stand-in has what it waits for
constexpr auto kEndLimit = 1s;       // from the signal to the capture's end
constexpr auto kCaptureTimeout = 120s;
constexpr auto kPoll = 20ms;
constexpr auto kReapTimeout = 2s;  // for a killed process to be gone

// What the stand-in does before it sleeps: stop reading after the first bytes of the first
// frame, or read every frame to the end (the capture then waits for it to finish).
enum class stand_in { stops_reading, never_ends };

// A folder with an "ffmpeg" that only sleeps, ignoring the polite signals. It notes its own id and
// its sleep's in `pids`, and makes `ready` once it sleeps.
class sleeping_ffmpeg {
 public:
  explicit sleeping_ffmpeg(stand_in kind) : folder_(false) {
    const std::string reading =
        kind == stand_in::stops_reading ? "head -c 1 >/dev/null\n" : "cat >/dev/null\n";
    folder_.write_file("ffmpeg",
                       "#!/bin/sh\n"
                       "trap '' INT TERM HUP\n"
                       "echo $$ >> '" +
                           pids() + "'\n" + reading +
                           "sleep 600 &\n"
                           "echo $! >> '" +
                           pids() +
                           "'\n"
                           ": > '" +
                           ready() +
                           "'\n"
                           "wait\n");
    fs::permissions(folder_.path() + "/ffmpeg", fs::perms::owner_all);
  }

  // PATH with the stand-in first.
  std::string path() const { return folder_.path() + ":" + std::getenv("PATH"); }
  std::string pids() const { return folder_.path() + "/pids"; }
  std::string ready() const { return folder_.path() + "/ready"; }

  // The processes the stand-in noted.
  std::vector<pid_t> processes() const {
    std::vector<pid_t> found;
    std::ifstream in(pids());
    for (pid_t pid; in >> pid;) found.push_back(pid);
    return found;
  }

 private:
  work_folder folder_;
};

// True once `pid` has ended: no such process, or one that is only waiting to be reaped.
bool process_gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const size_t name_end = line.rfind(')');
  return name_end != std::string::npos && line.size() > name_end + 2 && line[name_end + 2] == 'Z';
}

bool all_gone(const std::vector<pid_t>& pids) {
  const test_clock::time_point deadline = test_clock::now() + kReapTimeout;
  for (;;) {
    bool gone = true;
    for (const pid_t pid : pids) gone = gone && process_gone(pid);
    if (gone || test_clock::now() > deadline) return gone;
    std::this_thread::sleep_for(kPoll);
  }
}

// A capture started with the stop signals' default actions.
std::unique_ptr<demo_run> start_capture(const std::string& program, const x_server& server,
                                        const work_folder& folder,
                                        std::vector<std::pair<std::string, std::string>> extra,
                                        std::vector<std::string> arguments) {
  const default_stop_signals as_from_a_terminal;
  return std::make_unique<demo_run>(program, server.display(), folder, std::move(extra),
                                    std::move(arguments));
}

bool wait_for_file(const std::string& path, demo_run& run) {
  const test_clock::time_point deadline = test_clock::now() + kStartTimeout;
  while (test_clock::now() < deadline && !run.process().ended()) {
    if (fs::exists(path)) return true;
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

struct signal_case {
  std::string name;
  int signal_number;
  stand_in kind;
};

void PrintTo(const signal_case& c, std::ostream* out) {
  *out << c.name;
}

class StopSignal : public ::testing::TestWithParam<signal_case> {};

TEST_P(StopSignal, EndsTheCaptureWithinASecondAndLeavesNothing) {
  const signal_case& c = GetParam();
  x_server server(kScreen);
  work_folder folder;
  const sleeping_ffmpeg ffmpeg(c.kind);
  // Two frames: the stand-in that reads them all has them soon.
  const std::unique_ptr<demo_run> started = start_capture(
      kCaptureProgram, server, folder, {{"PATH", ffmpeg.path()}}, {"--to", "540", "show.mp4"});
  demo_run& run = *started;
  ASSERT_TRUE(wait_for_file(ffmpeg.ready(), run)) << run.process().error_text();
  std::this_thread::sleep_for(100ms);  // the capture is waiting on the stand-in by now

  const test_clock::time_point sent = test_clock::now();
  ASSERT_EQ(kill(run.process().pid(), c.signal_number), 0);
  ASSERT_TRUE(run.process().wait_for_end(kCaptureTimeout));
  const auto taken =
      std::chrono::duration_cast<std::chrono::milliseconds>(run.process().ended_at() - sent);
  std::printf("%s: ended %lld ms after the signal\n", c.name.c_str(),
              static_cast<long long>(taken.count()));
  RecordProperty("ms_to_end", static_cast<int>(taken.count()));

  EXPECT_LT(taken, kEndLimit);
  EXPECT_EQ(run.process().end_signal(), 0);
  EXPECT_EQ(run.process().exit_status(), 1);
  const std::vector<std::string> errors = lines_of(run.process().error_text());
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back(), "demo_capture: interrupted; nothing was written")
      << run.process().error_text();
  EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"data"});
  const std::vector<pid_t> stand_in_processes = ffmpeg.processes();
  EXPECT_EQ(stand_in_processes.size(), 2u);
  EXPECT_TRUE(all_gone(stand_in_processes)) << "the stand-in or its sleep still runs";
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StopSignal,
    ::testing::Values(signal_case{"SigintWhileFfmpegStopsReading", SIGINT, stand_in::stops_reading},
                      signal_case{"SigtermWhileFfmpegStopsReading", SIGTERM,
                                  stand_in::stops_reading},
                      signal_case{"SighupWhileFfmpegStopsReading", SIGHUP, stand_in::stops_reading},
                      signal_case{"SigintWhileFfmpegNeverEnds", SIGINT, stand_in::never_ends},
                      signal_case{"SigtermWhileFfmpegNeverEnds", SIGTERM, stand_in::never_ends},
                      signal_case{"SighupWhileFfmpegNeverEnds", SIGHUP, stand_in::never_ends}),
    [](const auto& info) { return info.param.name; });

// Started with SIGHUP ignored, as nohup starts a program, the capture keeps it ignored: a closed
// terminal does not end it, while SIGTERM still does.
TEST(IgnoredHangup, StaysIgnored) {
  constexpr auto kStillRunning = 1500ms;  // longer than a heard signal takes to end it
  x_server server(kScreen);
  work_folder folder;
  const sleeping_ffmpeg ffmpeg(stand_in::stops_reading);
  // The shell ignores SIGHUP and becomes the capture, which inherits that.
  const std::unique_ptr<demo_run> started =
      start_capture("/bin/sh", server, folder, {{"PATH", ffmpeg.path()}},
                    {"-c", "trap '' HUP; exec \"$0\" \"$@\"", kCaptureProgram, "show.mp4"});
  demo_run& run = *started;
  ASSERT_TRUE(wait_for_file(ffmpeg.ready(), run)) << run.process().error_text();
  ASSERT_EQ(kill(run.process().pid(), SIGHUP), 0);
  EXPECT_FALSE(run.process().wait_for_end(kStillRunning)) << run.process().error_text();
  ASSERT_EQ(kill(run.process().pid(), SIGTERM), 0);
  ASSERT_TRUE(run.process().wait_for_end(kCaptureTimeout));
  EXPECT_EQ(run.process().exit_status(), 1);
  EXPECT_EQ(folder_entries(folder.path()), std::vector<std::string>{"data"});
  EXPECT_TRUE(all_gone(ffmpeg.processes()));
}

// SIGKILL cannot be heard: the capture's partial output stays, and so does the stand-in, which
// the test ends itself. The next capture of that output clears the partial of the ended process
// and keeps one whose process still runs (the test's own id stands for one).
TEST(StalePartial, OfAKilledCaptureIsClearedByTheNextAndALiveOneKept) {
  x_server server(kScreen);
  work_folder folder;
  std::string killed_partial;
  {
    const sleeping_ffmpeg ffmpeg(stand_in::stops_reading);
    demo_run run(kCaptureProgram, server.display(), folder, {{"PATH", ffmpeg.path()}},
                 {"show.mp4"});
    ASSERT_TRUE(wait_for_file(ffmpeg.ready(), run)) << run.process().error_text();
    killed_partial = "show.mp4.partial-" + std::to_string(run.process().pid());
    kill(run.process().pid(), SIGKILL);
    ASSERT_TRUE(run.process().wait_for_end(kCaptureTimeout));
    const std::vector<pid_t> stand_in_processes = ffmpeg.processes();
    ASSERT_FALSE(stand_in_processes.empty());
    kill(-stand_in_processes.front(), SIGKILL);  // its group, which the capture would have ended
  }
  ASSERT_TRUE(fs::exists(folder.path() + "/" + killed_partial));
  folder.write_file(killed_partial + ".wav", "the sound it was given\n");
  const std::string live_partial = "show.mp4.partial-" + std::to_string(getpid());
  folder.write_file(live_partial, "being written\n");

  demo_run run(kCaptureProgram, server.display(), folder, {}, {"--to", "540", "show.mp4"});
  ASSERT_TRUE(run.process().wait_for_end(kCaptureTimeout));
  EXPECT_EQ(run.process().exit_status(), 0) << run.process().error_text();
  EXPECT_EQ(folder_entries(folder.path()),
            (std::vector<std::string>{"data", "show.mp4", live_partial}));
}

}  // namespace
