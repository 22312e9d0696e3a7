// Partial outputs that ended captures left behind: cleared beside the output a new capture makes,
// when the process they name no longer runs, and only then. Real files, folders and processes.
#include "capture/partial_output.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/work_folder.h"

namespace {

namespace fs = std::filesystem;

// The id of a process that has ended and been waited for.
long ended_process() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return child;
}

struct stale_case {
  const char* name;
  std::string output;  // as the capture names it, relative to the folder
  std::string entry;   // made beforehand: "@DEAD" and "@LIVE" stand for process ids; a folder
                       // when it ends in '/'
  bool kept;
};

void PrintTo(const stale_case& c, std::ostream* out) {
  *out << c.name;
}

class stale_partials : public ::testing::TestWithParam<stale_case> {};

TEST_P(stale_partials, AreClearedOnlyWhenTheirWriterHasEnded) {
  const stale_case& c = GetParam();
  const work_folder folder(false);
  std::string entry = c.entry;
  for (const auto& [tag, pid] : {std::pair<std::string, long>{"@DEAD", ended_process()},
                                 std::pair<std::string, long>{"@LIVE", getppid()}}) {
    const size_t at = entry.find(tag);
    if (at != std::string::npos) entry.replace(at, tag.size(), std::to_string(pid));
  }
  const bool folder_entry = entry.back() == '/';
  if (folder_entry) entry.pop_back();
  folder.write_file(folder_entry ? entry + "/frame-00000.png" : entry, "partial\n");
  folder.write_file("keep.txt", "mine\n");

  clear_stale_partials(folder.path() + "/" + c.output);

  std::error_code ec;
  EXPECT_EQ(fs::exists(fs::symlink_status(folder.path() + "/" + entry, ec)), c.kept) << entry;
  EXPECT_EQ(read_file(folder.path() + "/keep.txt"), "mine\n");
}

INSTANTIATE_TEST_SUITE_P(
    entries, stale_partials,
    ::testing::Values(
        stale_case{"DeadVideo", "show.mp4", "show.mp4.partial-@DEAD", false},
        stale_case{"DeadVideosSound", "show.mp4", "show.mp4.partial-@DEAD.wav", false},
        stale_case{"DeadFrames", "frames", "frames.partial-@DEAD/", false},
        stale_case{"DeadMatroskaInAFolder", "out/show.mkv", "out/show.mkv.partial-@DEAD", false},
        stale_case{"LiveVideo", "show.mp4", "show.mp4.partial-@LIVE", true},
        stale_case{"LiveVideosSound", "show.mp4", "show.mp4.partial-@LIVE.wav", true},
        stale_case{"LiveFrames", "frames", "frames.partial-@LIVE/", true},
        stale_case{"AnotherOutputsPartial", "show.mp4", "other.mp4.partial-@DEAD", true},
        stale_case{"NotAProcessId", "show.mp4", "show.mp4.partial-@DEADx", true},
        stale_case{"LeadingZero", "show.mp4", "show.mp4.partial-0@DEAD", true},
        stale_case{"OtherSuffix", "show.mp4", "show.mp4.partial-@DEAD.txt", true},
        stale_case{"EarlierFramesSetAside", "frames", "frames.old-@DEAD/", true},
        stale_case{"TheFinalOutput", "show.mp4", "show.mp4", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
