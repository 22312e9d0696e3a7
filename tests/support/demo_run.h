// One run of the demo as a test sees it: the program started in a private working folder on a
// private X server, its progress lines read back, its keys pressed from outside and the moments
// its data files were read.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/file_watch.h"
#include "support/spawned_process.h"
#include "support/work_folder.h"
#include "support/x_client.h"
#include "support/x_server.h"

using namespace std::chrono_literals;

// One "FPS: N" line and the "Seconds: S" line after it.
struct progress_pair {
  test_clock::time_point arrived;  // when the Seconds line arrived
  int fps;
  int seconds;
};

// The progress pairs in `lines`. Sets `problem` to a description of the first line that is not
// part of a pair in the right order, and leaves it empty when all are.
std::vector<progress_pair> progress_pairs(const std::vector<output_line>& lines,
                                          std::string* problem);

// The lines of `text` (a final line without its newline counts too).
std::vector<std::string> lines_of(const std::string& text);

// Whether `part` stands anywhere in `text`.
bool contains(const std::string& text, const std::string& part);

// Options for the sanitized programs: a report goes to standard error and ends the run; findings
// in libraries may be suppressed in tests/e2e/asan.supp.
std::vector<std::pair<std::string, std::string>> sanitizer_environment();

// The sanitized build's copy of a program ("demo_window"), or "" when the build was given none;
// throws std::runtime_error when the copy there is missing or not built with the sanitizers.
std::string sanitized_program(const std::string& name);

// An X server of the test's own, the test's connection to it and a working folder with the data:
// where most end-to-end tests start a program.
struct private_screen {
  explicit private_screen(const std::string& geometry)
      : server(geometry), x(server.display()), folder() {}
  x_server server;
  x_client x;
  work_folder folder;
};

class demo_run {
 public:
  // Starts `program` with `arguments` and `folder` as working folder on `display`, with SDL's
  // dummy audio driver unless `extra` says otherwise; `extra` is applied over the test's
  // environment last. The standard descriptors in `closed` are closed when it starts.
  demo_run(const std::string& program, const std::string& display, const work_folder& folder,
           std::vector<std::pair<std::string, std::string>> extra = {},
           std::vector<std::string> arguments = {}, std::vector<int> closed = {});
  // The same in the folder at `working_folder` ("/", say), whose reads are not watched.
  demo_run(const std::string& program, const std::string& display,
           const std::string& working_folder,
           std::vector<std::pair<std::string, std::string>> extra = {},
           std::vector<std::string> arguments = {});

  spawned_process& process() { return *process_; }
  // The reads of the working folder's data files (none when it has no data/ folder).
  const file_watch* files() const { return watch_.get(); }
  const std::string& display() const { return display_; }

  // Waits until the first progress pair has been written: the show is running frames by then.
  bool wait_until_running(test_clock::duration timeout = 30s);

  // Presses (down = true) or releases the key `key` (an X key name) with xdotool; returns the
  // moment xdotool finished sending it.
  test_clock::time_point key(const std::string& key, bool down);

  // Presses and releases the key `key` with one xdotool, with no pause between: a tap far shorter
  // than a frame. Returns the moment xdotool finished sending it.
  test_clock::time_point tap(const std::string& key);

  // Holds Escape down until the run ends, for at most `timeout`, then lets it go; true when the run
  // ended.
  bool leave_with_escape(test_clock::duration timeout = 20s);

  // Leaves with Escape and expects the run to end with status 0, having written on standard error
  // nothing when `warning` is null, else one line that holds `warning`.
  void expect_leaving_with(const char* warning);

 private:
  void start(const std::string& program, const std::string& working_folder,
             std::vector<std::pair<std::string, std::string>> extra,
             std::vector<std::string> arguments, std::vector<int> closed);

  std::string display_;
  std::unique_ptr<file_watch> watch_;
  std::unique_ptr<spawned_process> process_;
};
