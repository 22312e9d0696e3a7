// The helper program's handling that is the same on every system: finishing, stopping and keeping
// the start of its standard error. The system's own calls are in posix/child_process.cpp and
// windows/tool_services.cpp.
#include "platform/child_process.h"

#include <unistd.h>  // close(), which mingw-w64's C library offers too

#include <algorithm>

namespace {

constexpr size_t kKeptErrorBytes = 4096;  // enough for the first few lines of a message

}  // namespace

Child_Process::~Child_Process() {
  stop();
}

int Child_Process::finish() {
  close_input();
  collect_errors(true);
  if (pid_ < 0) return -1;
  return wait_for_exit();
}

void Child_Process::stop() {
  if (pid_ >= 0) end_now();
  finish();
  close_errors();
}

void Child_Process::close_input() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

void Child_Process::close_errors() {
  if (errors_ >= 0) close(errors_);
  errors_ = -1;
}

void Child_Process::keep_errors(const char* bytes, size_t count) {
  const size_t room = kKeptErrorBytes - std::min(kKeptErrorBytes, error_text_.size());
  error_text_.append(bytes, std::min(room, count));
}
