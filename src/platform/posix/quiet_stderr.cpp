// Quiet_Stderr: descriptor 2 is pointed at /dev/null, or at a temporary file, and restored from a
// saved copy, so everything written there in between (by C stdio or straight to the descriptor) is
// dropped or kept aside. A file, unlike a pipe, never blocks a library that says a great deal.
#include "platform/posix/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {
constexpr size_t kMostKeptBytes = 4096;  // enough for a few lines of any library's
}  // namespace

Quiet_Stderr::Quiet_Stderr(std::string* kept) : saved_(-1), kept_(kept) {
  std::fflush(stderr);
  int target = -1;
  if (kept_ != nullptr) {
    kept_file_ = std::tmpfile();  // removed when closed
    if (kept_file_ != nullptr) target = fileno(kept_file_);
  }
  const bool to_null = target < 0;
  if (to_null) target = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (target < 0) return;
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ >= 0) dup2(target, STDERR_FILENO);
  if (to_null) close(target);
}

Quiet_Stderr::~Quiet_Stderr() {
  if (saved_ >= 0) {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  if (kept_file_ == nullptr) return;
  char text[kMostKeptBytes];
  const ssize_t got = pread(fileno(kept_file_), text, sizeof text, 0);
  if (got > 0) kept_->assign(text, static_cast<size_t>(got));
  std::fclose(kept_file_);
}
