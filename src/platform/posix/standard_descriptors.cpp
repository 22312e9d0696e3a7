// A program started with its standard output or error closed (`demo_window >&-`) would hand those
// descriptor numbers to the next file or connection it opens: the X connection, say, which would
// then receive the progress lines and messages as protocol and hang the program. So before it
// opens anything the program puts the null device in their place: the lines are lost, nothing
// else.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

namespace {
constexpr int kStandardDescriptors = 3;  // input, output, error
}  // namespace

void Open_Standard_Descriptors() {
  for (int fd = 0; fd < kStandardDescriptors; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one, as the ones below it are open by now.
    const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}
