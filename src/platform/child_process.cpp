// The helper program's handling that is the same on every system: finishing, stopping and keeping
// the start of its standard error. The system's own calls are in posix_tool_services.cpp and
// windows_tool_services.cpp.
#include <unistd.h>  // close(), which mingw-w64's C library offers too

#include <algorithm>

#include "platform/tool_services.h"

namespace {

constexpr size_t kKeptErrorBytes = 4096;  // enough for the first few lines of a message

}  // namespace

child_process::~child_process() {
  stop();
}

int child_process::finish() {
  close_input();
  collect_errors(true);
  if (pid_ < 0) return -1;
  return wait_for_exit();
}

void child_process::stop() {
  if (pid_ >= 0) end_now();
  finish();
  close_errors();
}

void child_process::close_input() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

void child_process::close_errors() {
  if (errors_ >= 0) close(errors_);
  errors_ = -1;
}

void child_process::keep_errors(const char* bytes, size_t count) {
  const size_t room = kKeptErrorBytes - std::min(kKeptErrorBytes, error_text_.size());
  error_text_.append(bytes, std::min(room, count));
}
