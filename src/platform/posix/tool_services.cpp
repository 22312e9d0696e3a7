// The POSIX side of a command-line tool's needs: files made with O_EXCL, setenv, SIGXFSZ ignored, a
// process looked for with kill(pid, 0) and a terminal's width with TIOCGWINSZ.
#include "platform/tool_services.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kUsualColumns = 80;  // a terminal that does not tell its width

}  // namespace

bool Create_New_File(const std::string& path, std::string* reason) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  close(fd);
  return true;
}

void Set_Environment_Default(const char* name, const char* value) {
  setenv(name, value, 0);
}

void Fail_Writes_Past_Size_Limit() {
  signal(SIGXFSZ, SIG_IGN);
}

bool Process_Runs(long pid) {
  if (pid <= 0 || static_cast<long>(static_cast<pid_t>(pid)) != pid) return false;
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;  // EPERM: another user's
}

int Terminal_Columns(std::FILE* stream) {
  const int fd = fileno(stream);
  if (fd < 0 || !isatty(fd)) return 0;
  winsize size{};
  return ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : kUsualColumns;
}
