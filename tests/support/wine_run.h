// The Windows build as a test sees it: its zip unpacked into a folder of the test's own, a program
// started with wine on a private X server, the stdout.txt and stderr.txt that SDL's start-up code
// writes beside it, and its windows found by name.
//
// The wine prefix is the scripts' own (scripts/lib/wine-env.sh: made once in the cache, quiet,
// windows not managed). One wineserver serves one prefix and keeps the X display it first met, so a
// test stops it before and after its runs, and the tests that run wine never run at the same time
// (the build gives them one lock).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/demo_run.h"

using environment_list = std::vector<std::pair<std::string, std::string>>;

// The variables scripts/lib/wine-env.sh sets (WINEPREFIX, WINEDEBUG, ...), read once per test
// program (the first call may make the prefix, some 20 s); throws when it cannot.
const environment_list& wine_environment();

// Ends the prefix's wineserver and every program it runs, and waits until they are gone.
void stop_wine();

// Unpacks the Windows build's zip into `folder`.
void unpack_windows_zip(const std::string& folder);

// The names the zip holds, sorted.
std::vector<std::string> windows_zip_entries();

// The lines of a text file a Windows program wrote (CR LF line ends), none when there is no file.
std::vector<std::string> windows_text_lines(const std::string& path);

// A private X server with the wineserver stopped before and after, and the zip unpacked into a
// folder of its own (without data/ when `with_data` is false).
struct wine_screen {
  explicit wine_screen(const std::string& geometry, bool with_data = true);
  ~wine_screen();
  wine_screen(const wine_screen&) = delete;
  wine_screen& operator=(const wine_screen&) = delete;

  // The path of `program` ("demo_window.exe") in the unpacked folder.
  std::string program(const std::string& name) const;
  std::string stdout_file() const { return unpacked.path() + "/stdout.txt"; }
  std::string stderr_file() const { return unpacked.path() + "/stderr.txt"; }

  x_server server;
  x_client x;
  work_folder unpacked;
};

// Starts the Windows program `exe` with wine on `display`, in the working folder `folder`, with
// SDL's dummy audio driver and `extra` over the wine environment.
std::unique_ptr<demo_run> run_with_wine(const std::string& exe, const std::string& display,
                                        const work_folder& folder, environment_list extra = {},
                                        std::vector<std::string> arguments = {});

// Waits until `stdout_txt` holds a "Seconds: " line (the show runs frames by then), for at most
// `timeout`; false when the program ended first or the time ran out.
bool wait_for_progress(demo_run& run, const std::string& stdout_txt, test_clock::duration timeout);

// Waits up to `timeout` for a window of the program `run` whose name matches the regular
// expression `name` (xdotool's search); its place and size as the X server has them.
std::optional<window_box> wait_for_named_window(demo_run& run, x_client& x, const std::string& name,
                                                test_clock::duration timeout);

// Runs xdotool with `arguments` on `display` to its end; throws when it fails.
void xdotool(const std::string& display, const std::vector<std::string>& arguments);
