// Opening a data file on a POSIX system: opened without waiting (O_NONBLOCK: a FIFO would otherwise
// block the open until something writes into it, and no signal would end that wait), then looked
// at through the descriptor itself, so what is read is what was checked.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_lines.h"
#include "platform/platform.h"

FILE* Open_Regular_File(const std::string& path, std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = Cannot_Open_Line(path, errno);
    return nullptr;
  }
  struct stat st;
  const bool known = fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    *error = known ? Not_A_File_Line(path, st.st_mode) : Cannot_Open_Line(path, errno);
    close(fd);
    return nullptr;
  }
  FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    *error = Cannot_Open_Line(path, errno);
    close(fd);
  }
  return file;
}
