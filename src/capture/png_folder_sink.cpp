// Captured frames as PNG files.
#include "capture/png_folder_sink.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

// Whether `name` is a frame's file name: "frame-", one digit or more, ".png" (what
// kFrameNameFormat writes, with as many digits as a long capture needs).
bool is_frame_name(const std::string& name) {
  constexpr char kPrefix[] = "frame-";
  constexpr char kSuffix[] = ".png";
  const size_t prefix = sizeof kPrefix - 1;
  const size_t suffix = sizeof kSuffix - 1;
  if (name.size() <= prefix + suffix) return false;  // no digit
  if (name.compare(0, prefix, kPrefix) != 0) return false;
  if (name.compare(name.size() - suffix, suffix, kSuffix) != 0) return false;
  return std::all_of(name.begin() + prefix, name.end() - suffix,
                     [](char c) { return c >= '0' && c <= '9'; });
}

// True when `folder` holds nothing but frames of an earlier capture (or nothing at all); `shown`
// is the folder as the user named it.
bool holds_only_frames(const std::string& folder, const std::string& shown, std::string* error) {
  std::vector<std::string> names;
  std::string reason;
  if (!Folder_Names(folder, &names, &reason)) {
    *error = "cannot read " + shown + ": " + reason;
    return false;
  }
  for (const std::string& name : names) {
    if (!is_frame_name(name) || Kind_Of(folder + Folder_Separator() + name) != Path_Kind::file) {
      *error = shown + " already holds other files than frames; choose a new or empty folder";
      return false;
    }
  }
  return true;
}

}  // namespace

png_folder_sink::~png_folder_sink() {
  abandon();
}

bool png_folder_sink::may_take_name(std::string* error) const {
  const Path_Kind there = Kind_Of(final_);  // a link that leads nowhere counts as something
  if (there == Path_Kind::nothing) return true;
  if (there != Path_Kind::folder) {
    *error = final_ + " exists and is not a folder";
    return false;
  }
  if (!replace_) {
    *error = shown_ + " exists; give --replace to replace it (when it holds nothing but frames)";
    return false;
  }
  return holds_only_frames(final_, shown_, error);
}

bool png_folder_sink::open(const std::string& folder, int width, int height, bool replace,
                           std::string* error) {
  width_ = width;
  height_ = height;
  final_ = without_trailing_slashes(folder);
  // Named in messages as the user typed it, with the separator they ended it with.
  shown_ = final_ + (folder.size() > final_.size() ? folder.back() : Folder_Separator());
  replace_ = replace;
  if (!may_take_name(error)) return false;
  clear_stale_partials(final_);
  const std::string partial = partial_name(final_);
  std::string reason;
  if (!Make_Folder(partial, &reason)) {  // also when something is there
    *error = "cannot write frames to " + shown_ + ": " + reason;
    return false;
  }
  partial_ = partial;
  return true;
}

bool png_folder_sink::write_frame(const std::vector<Uint8>& bgrx, std::string* error) {
  const std::string name = frame_name(written_);
  const std::string path = partial_ + Folder_Separator() + name;
  std::string reason;
  if (bgrx.size() != static_cast<size_t>(width_) * height_ * kBackBufferPixelBytes) {
    *error = "a frame of another size than " + std::to_string(width_) + "x" +
             std::to_string(height_) + " came for " + shown_;
    return false;
  }
  std::FILE* file = Open_File(path, "wb");
  bool written =
      file != nullptr && write_png_screen(file, width_, height_, bgrx, kFrameCompression, &reason);
  if (file == nullptr) reason = std::strerror(errno);
  const long long size = written ? std::ftell(file) : -1;  // the whole file, flushed
  if (file != nullptr && std::fclose(file) != 0 && written) {
    reason = std::strerror(errno);
    written = false;
  }
  if (!written) {
    *error = "cannot write " + shown_ + name + ": " + reason;
    return false;
  }
  sizes_.push_back(size);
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
  std::string reason;
  const bool replacing =
      Kind_Of(final_) == Path_Kind::folder && Rename_Path(final_, aside, &reason);
  if (!Rename_Path(partial_, final_, &reason)) {
    *error = "cannot rename " + partial_ + " to " + final_ + ": " + reason;
    // The earlier frames go back where they were; should even that fail, the user learns where.
    if (replacing && !Rename_Path(aside, final_, &reason)) {
      *error += "; the earlier frames are in " + aside;
    }
    abandon();
    return false;
  }
  partial_.clear();
  if (replacing) Remove_All(aside);
  // The name now holds every frame, each as it was written, or the user is told.
  for (int i = 0; i < written_; ++i) {
    if (File_Size(final_ + Folder_Separator() + frame_name(i)) != sizes_[i]) {
      *error = shown_ + frame_name(i) + " is missing or not as it was written";
      return false;
    }
  }
  return true;
}

void png_folder_sink::abandon() {
  if (partial_.empty()) return;
  remove_output(partial_);
  partial_.clear();
}
