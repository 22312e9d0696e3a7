// The POSIX side of a command-line tool's needs: files made with O_EXCL, setenv, no console
// events (a terminal that goes sends SIGHUP), and SIGXFSZ ignored.
#include "platform/tool_services.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

bool Create_New_File(const std::string& path, std::string* reason) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  close(fd);
  return true;
}

void Catch_Console_End(void (*)(int)) {}

void Set_Environment_Default(const char* name, const char* value) {
  setenv(name, value, 0);
}

void Fail_Writes_Past_Size_Limit() {
  signal(SIGXFSZ, SIG_IGN);
}
