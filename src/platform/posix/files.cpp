// Files on a POSIX system (Linux, and the browser's file system that emscripten keeps in memory):
// a path is a string of bytes, which the C library's calls take as it is, and folders are
// separated by '/'.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "platform/platform.h"

char Folder_Separator() {
  return '/';
}

std::string Working_Folder() {
  char path[PATH_MAX];
  if (getcwd(path, sizeof path) == nullptr) return "";
  std::string folder(path);
  if (folder.back() != '/') folder += '/';
  return folder;
}

bool Is_File(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::FILE* Open_File(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}
