// Command-line parsing for the capture program. A folder is named by ending in a separator: '/',
// or on Windows, where a backslash is how people end a folder name, also '\'.
#include "capture/capture_options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "shell/output.h"

const char kCaptureUsage[] =
    "usage: demo_capture [--fps N] [--seed S] [--from MS] [--to MS] [--size WxH] [--replace] "
    "OUTPUT "
    "(OUTPUT: FOLDER/ for PNG frames, or FILE.mp4 or FILE.mkv)";

const char kCaptureHelp[] =
    "Renders the show frame by frame on a steady clock, as the live program shows it at a steady\n"
    "frame rate, into numbered PNG frames or a video file with the music.\n"
    "\n"
    "  OUTPUT      a folder, named by ending in / (on Windows also in \\): RGB frames\n"
    "              frame-00000.png, frame-00001.png, ... numbered from the first kept;\n"
    "              or FILE.mp4 or FILE.mkv: H.264 video with the music as AAC, made by ffmpeg.\n"
    "              Output appears under its name only when complete.\n"
    "  --fps N     frames a second, 1 to 1000 (default 25): frame n is drawn at show time\n"
    "              500 + n * 1000 / N ms, as long as the live program would run.\n"
    "  --seed S    the particles' random seed, 0 to 4294967295 (default 1): the same seed gives\n"
    "              the same frames, byte for byte.\n"
    "  --from MS   keep only frames whose show time is MS or later (every earlier frame is still\n"
    "              drawn, as the picture builds up from frame to frame).\n"
    "  --to MS     keep only frames whose show time is MS or earlier.\n"
    "  --size WxH  the frames' size in pixels (default 1024x768): the show is letterboxed 4:3\n"
    "              into it, with black bars.\n"
    "  --replace   replace an existing OUTPUT (a folder only when it holds nothing but frames);\n"
    "              without it the capture stops before drawing.\n"
    "  -h, --help  this text.\n";

namespace {

// True when `text` ends in `tail` (lower case), in any case: "SHOW.MP4" and "clip.Mkv" are
// videos, as Windows' own names do not tell the cases apart.
bool ends_with(const std::string& text, const std::string& tail) {
  if (text.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    const char c = text[text.size() - tail.size() + i];
    if (std::tolower(static_cast<unsigned char>(c)) != tail[i]) return false;
  }
  return true;
}

// The characters that end a folder's name.
std::string folder_separators() {
  return std::string("/") + Folder_Separator();
}

// A whole decimal number in [low, high], nothing else.
bool parse_number(const char* text, long long low, long long high, long long* value) {
  if (*text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const long long parsed = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// The last part of a folder path: "frames" for "out/frames//".
std::string folder_name(const std::string& folder) {
  const size_t end = folder.find_last_not_of(folder_separators());
  if (end == std::string::npos) return "";
  const size_t slash = folder.find_last_of(folder_separators(), end);
  return folder.substr(slash == std::string::npos ? 0 : slash + 1,
                       end - (slash == std::string::npos ? 0 : slash + 1) + 1);
}

bool output_kind_of(const std::string& output, output_kind* kind) {
  if (!output.empty() && folder_separators().find(output.back()) != std::string::npos) {
    const std::string name = folder_name(output);
    if (name.empty() || name == "." || name == "..") return false;  // cannot be renamed into place
    *kind = output_kind::png_folder;
  } else if (ends_with(output, ".mp4")) {
    *kind = output_kind::mp4;
  } else if (ends_with(output, ".mkv")) {
    *kind = output_kind::mkv;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool parse_capture_options(int argc, const char* const* argv, capture_options* options,
                           std::string* error) {
  capture_options parsed;
  bool have_output = false;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool is_option =
        arg == "--fps" || arg == "--seed" || arg == "--from" || arg == "--to" || arg == "--size";
    if (arg == "--replace") {
      parsed.replace = true;
    } else if (is_option) {
      if (i + 1 == argc) {
        *error = arg + " needs a value";
        return false;
      }
      const char* text = argv[++i];
      long long value = 0;
      bool ok = false;
      if (arg == "--fps") {
        ok = parse_number(text, 1, kMaxFps, &value);
        parsed.fps = static_cast<int>(value);
      } else if (arg == "--seed") {
        ok = parse_number(text, 0, UINT32_MAX, &value);
        parsed.seed = static_cast<unsigned>(value);
      } else if (arg == "--size") {
        ok = Parse_Size(text, &parsed.width, &parsed.height);
      } else {
        ok = parse_number(text, INT32_MIN, INT32_MAX, &value);
        (arg == "--from" ? parsed.from : parsed.to) = static_cast<Sint32>(value);
      }
      if (!ok) {
        *error = "bad value for " + arg + ": " + text;
        return false;
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      *error = "unknown option " + arg;
      return false;
    } else if (have_output) {
      *error = "more than one output: " + parsed.output + " and " + arg;
      return false;
    } else {
      parsed.output = arg;
      have_output = true;
    }
  }
  if (!have_output) {
    *error = "no output given";
    return false;
  }
  if (!output_kind_of(parsed.output, &parsed.kind)) {
    *error = std::string("the output must be a folder ending in ") + Folder_Separator() +
             " (not . or ..), or end in .mp4 or .mkv: " + parsed.output;
    return false;
  }
  if (parsed.from > parsed.to) {
    *error = "--from comes after --to";
    return false;
  }
  *options = parsed;
  return true;
}
