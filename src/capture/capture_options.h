// The capture program's command line: frame rate, particle seed, the show-time window to keep, the
// frames' size and where the frames go.
#pragma once

#include <SDL/SDL.h>

#include <cstdint>
#include <string>

#include "schedule/program_defaults.h"
#include "shell/shell.h"

constexpr int kMaxFps = 1000;                // show time counts whole milliseconds
constexpr Sint32 kEarliestTime = INT32_MIN;  // --from and --to default to the whole show
constexpr Sint32 kLatestTime = INT32_MAX;

enum class output_kind { png_folder, mp4, mkv };

struct capture_options {
  int fps = kDefaultFps;
  unsigned seed = kDefaultSeed;
  Sint32 from = kEarliestTime;  // keep the frames whose show time lies in [from, to] (ms)
  Sint32 to = kLatestTime;
  // The frames' size (pixels); the show is letterboxed 4:3 into it. Other than the window's, the
  // frames are drawn off the screen.
  int width = kScreenWidth;
  int height = kScreenHeight;
  std::string output;  // a folder ending in a separator, or a file ending in .mp4 or .mkv
  output_kind kind = output_kind::png_folder;
  bool replace = false;  // an existing output may be replaced (a folder only when it holds frames)
};

// The one-line usage message.
extern const char kCaptureUsage[];

// What the program does and what each option means, for --help (after the usage line).
extern const char kCaptureHelp[];

// Reads the arguments after the program name. Returns false with a short reason in `error` when
// they do not make a capture.
bool parse_capture_options(int argc, const char* const* argv, capture_options* options,
                           std::string* error);
