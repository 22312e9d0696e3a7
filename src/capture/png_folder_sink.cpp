// Captured frames as PNG files.
#include "capture/png_folder_sink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>

#include "capture/back_buffer.h"
#include "capture/partial_output.h"
#include "platform/platform.h"
#include "png/png_file.h"
#include "shell/shell.h"

namespace {

// zlib level for the frames: level 1 writes a busy frame about four times quicker than level 9,
// for a file about a quarter larger, and a capture writes up to thousands of frames.
constexpr int kFrameCompression = 1;
constexpr char kFrameNameFormat[] = "frame-%05d.png";

std::string frame_name(int index) {
  char name[32];
  std::snprintf(name, sizeof name, kFrameNameFormat, index);
  return name;
}

// True when `folder` holds nothing but frames of an earlier capture (or nothing at all).
bool holds_only_frames(const std::string& folder, std::string* error) {
  static const std::regex frame_file("frame-[0-9]+\\.png");
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file() ||
        !std::regex_match(entry.path().filename().string(), frame_file)) {
      *error = folder + Folder_Separator() +
               " already holds other files than frames; choose a new or empty folder";
      return false;
    }
  }
  if (ec) {
    *error = "cannot read " + folder + Folder_Separator() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

png_folder_sink::~png_folder_sink() {
  abandon();
}

bool png_folder_sink::may_take_name(std::string* error) const {
  std::error_code ec;  // a link counts as something there, even one that leads nowhere
  if (!std::filesystem::exists(std::filesystem::symlink_status(final_, ec))) return true;
  struct stat st;
  if (stat(final_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = final_ + " exists and is not a folder";
    return false;
  }
  if (!replace_) {
    *error = final_ + "/ exists; give --replace to replace it (when it holds nothing but frames)";
    return false;
  }
  return holds_only_frames(final_, error);
}

bool png_folder_sink::open(const std::string& folder, int width, int height, bool replace,
                           std::string* error) {
  width_ = width;
  height_ = height;
  final_ = without_trailing_slashes(folder);
  replace_ = replace;
  if (!may_take_name(error)) return false;
  clear_stale_partials(final_);
  const std::string partial = partial_name(final_);
  std::error_code made;
  if (!std::filesystem::create_directory(partial, made)) {  // also when something is there
    *error = "cannot write frames to " + final_ + Folder_Separator() + ": " +
             (made ? made.message() : std::strerror(EEXIST));
    return false;
  }
  partial_ = partial;
  return true;
}

bool png_folder_sink::write_frame(const std::vector<Uint8>& bgrx, std::string* error) {
  const std::string name = frame_name(written_);
  std::string reason;
  if (bgrx.size() != static_cast<size_t>(width_) * height_ * kBackBufferPixelBytes) {
    *error = "a frame of another size than " + std::to_string(width_) + "x" +
             std::to_string(height_) + " came for " + final_ + Folder_Separator();
    return false;
  }
  if (!write_png_screen(partial_ + "/" + name, width_, height_, bgrx, kFrameCompression, &reason)) {
    *error = "cannot write " + final_ + Folder_Separator() + name + ": " + reason;
    return false;
  }
  ++written_;
  return true;
}

bool png_folder_sink::finish(std::string* error) {
  // An earlier capture's folder is moved aside first and removed once the new one is in place.
  const std::string aside = final_ + ".old-" + std::to_string(getpid());
  if (!may_take_name(error)) {  // something has come under the name while the frames were made
    abandon();
    return false;
  }
  const bool replacing = rename(final_.c_str(), aside.c_str()) == 0;
  if (rename(partial_.c_str(), final_.c_str()) != 0) {
    *error = "cannot rename " + partial_ + " to " + final_ + ": " + std::strerror(errno);
    // The earlier frames go back where they were; should even that fail, the user learns where.
    if (replacing && rename(aside.c_str(), final_.c_str()) != 0) {
      *error += "; the earlier frames are in " + aside;
    }
    abandon();
    return false;
  }
  partial_.clear();
  if (replacing) remove_output(aside);
  return true;
}

void png_folder_sink::abandon() {
  if (partial_.empty()) return;
  remove_output(partial_);
  partial_.clear();
}
