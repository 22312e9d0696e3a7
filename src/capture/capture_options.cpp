// Command-line parsing for the capture program. A folder is named by ending in a separator: '/',
// or on Windows, where a backslash is how people end a folder name, also '\'. Every number is read
// by the one strict reading the programs share, and a refused value is told with what it may be.
#include "capture/capture_options.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "shell/output.h"

const char kCaptureUsage[] =
    "usage: demo_capture [--fps N] [--seed S] [--from MS] [--to MS] [--size WxH] [--replace] "
    "[--] OUTPUT "
    "(OUTPUT: FOLDER/ for PNG frames, or FILE.mp4 or FILE.mkv)";

namespace {

// The help's lines after OUTPUT's first, which names the separators of this system.
constexpr char kHelpRest[] =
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
    "  --size WxH  the frames' size, 1 to 16384 pixels a side (default 1024x768; a video's\n"
    "              sides even): the show is letterboxed 4:3 into it, with black bars.\n"
    "  --replace   replace an existing OUTPUT (a folder only when it holds nothing but frames);\n"
    "              without it the capture stops before drawing.\n"
    "  --          the next argument is OUTPUT, even when it starts with -.\n"
    "  -h, --help  this text.\n";

}  // namespace

std::string capture_help() {
  std::string folder = "  OUTPUT      a folder, named by ending in /";
  if (Folder_Separator() != '/') folder += std::string(" or ") + Folder_Separator();
  return "Renders the show frame by frame on a steady clock, as the live program shows it at a "
         "steady\nframe rate, into numbered PNG frames or a video file with the music.\n\n" +
         folder + ": RGB frames\n" + kHelpRest;
}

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

// "bad value for --fps: 0 (a whole number, 1 to 1000)": what was given and what may be. A value
// with spaces, or none, is shown in quotes, so the line shows where they are.
std::string bad_value(const std::string& option, const std::string& text,
                      const std::string& range) {
  const bool quote = text.empty() || text.find_first_of(" \t") != std::string::npos;
  const std::string shown = quote ? "'" + text + "'" : text;
  return "bad value for " + option + ": " + shown + " (" + range + ")";
}

std::string whole_numbers(long long low, long long high) {
  return "a whole number, " + std::to_string(low) + " to " + std::to_string(high);
}

// Reads the value of `option` from `text` into `options`; false after setting `error`.
bool read_value(const std::string& option, const std::string& text, capture_options* options,
                std::string* error) {
  long long value = 0;
  if (option == "--size") {
    if (Parse_Size(text, &options->width, &options->height)) return true;
    *error =
        bad_value(option, text, "WxH, each side 1 to " + std::to_string(kLargestSide) + " pixels");
  } else if (option == "--fps") {
    if (Parse_Whole_Number(text, 1, kMaxFps, &value)) {
      options->fps = static_cast<int>(value);
      return true;
    }
    *error = bad_value(option, text, whole_numbers(1, kMaxFps));
  } else if (option == "--seed") {
    if (Parse_Whole_Number(text, 0, UINT32_MAX, &value)) {
      options->seed = static_cast<unsigned>(value);
      return true;
    }
    *error = bad_value(option, text, whole_numbers(0, UINT32_MAX));
  } else {
    if (Parse_Whole_Number(text, INT32_MIN, INT32_MAX, &value)) {
      (option == "--from" ? options->from : options->to) = static_cast<Sint32>(value);
      return true;
    }
    *error = bad_value(option, text, "a whole number of milliseconds");
  }
  return false;
}

// H.264 in 4:2:0 keeps one colour sample for every 2 × 2 pixels, so a video's sides are even.
bool video_size_fits(const capture_options& options, std::string* error) {
  if (options.kind == output_kind::png_folder ||
      (options.width % 2 == 0 && options.height % 2 == 0))
    return true;
  const std::string given = std::to_string(options.width) + "x" + std::to_string(options.height);
  const std::string even = std::to_string(options.width + options.width % 2) + "x" +
                           std::to_string(options.height + options.height % 2);
  *error = "a video's width and height must be even: --size " + given + " (try --size " + even +
           ", or PNG frames to a folder, which take any size)";
  return false;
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
  bool options_ended = false;  // after "--" every argument is an output
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool is_option = !options_ended && (arg == "--fps" || arg == "--seed" ||
                                              arg == "--from" || arg == "--to" || arg == "--size");
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      if (have_output) {
        *error = "more than one output: " + parsed.output + " and " + arg;
        return false;
      }
      parsed.output = arg;
      have_output = true;
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--replace") {
      parsed.replace = true;
    } else if (!is_option) {
      *error = "unknown option " + arg;
      return false;
    } else if (i + 1 == argc) {
      *error = arg + " needs a value";
      return false;
    } else if (!read_value(arg, argv[++i], &parsed, error)) {
      return false;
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
  if (!video_size_fits(parsed, error)) return false;
  *options = parsed;
  return true;
}
