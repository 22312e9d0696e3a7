// Temporary names and removal of output. A partial output names the process that writes it, so a
// later capture can tell one whose writer has ended (killed, or its machine lost power) from one
// still being written, and clear only the first.
#include "capture/partial_output.h"

#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/tool_services.h"

namespace {

constexpr char kPartialTag[] = ".partial-";
constexpr char kSoundTail[] = ".wav";  // the sound the video's encoder is given, beside it
constexpr size_t kLongestPid = 10;     // decimal digits of the largest process id

// The process id in `name` when it is `stem` + ".partial-PID", with or without ".wav"; else -1.
long partial_writer(const std::string& name, const std::string& stem) {
  const std::string head = stem + kPartialTag;
  if (name.size() <= head.size() || name.compare(0, head.size(), head) != 0) return -1;
  std::string digits = name.substr(head.size());
  const size_t tail = sizeof kSoundTail - 1;
  if (digits.size() > tail && digits.compare(digits.size() - tail, tail, kSoundTail) == 0) {
    digits.resize(digits.size() - tail);
  }
  if (digits.empty() || digits.size() > kLongestPid || digits[0] == '0') return -1;
  for (const char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  }
  return std::stol(digits);
}

}  // namespace

std::string partial_name(const std::string& path) {
  return path + kPartialTag + std::to_string(getpid());
}

void clear_stale_partials(const std::string& path) {
  // Walked through the platform, so that names in any script are seen on every system.
  const std::string output = without_trailing_slashes(path);
  const size_t cut = output.find_last_of(std::string("/") + Folder_Separator());
  const std::string folder = cut == std::string::npos ? "." : output.substr(0, cut + 1);
  const std::string stem = cut == std::string::npos ? output : output.substr(cut + 1);
  std::vector<std::string> names;
  std::string reason;
  if (!Folder_Names(folder, &names, &reason)) return;
  for (const std::string& name : names) {
    const long writer = partial_writer(name, stem);
    if (writer > 0 && writer != getpid() && !Process_Runs(writer)) {
      remove_output(cut == std::string::npos ? name : folder + name);
    }
  }
}

void remove_output(const std::string& path) {
  Remove_All(path);
}

std::string without_trailing_slashes(const std::string& path) {
  const size_t end = path.find_last_not_of(std::string("/") + Folder_Separator());
  return end == std::string::npos ? path.substr(0, 1) : path.substr(0, end + 1);
}
