// Files on a POSIX system (Linux, and the browser's file system that emscripten keeps in memory):
// a path is a string of bytes, which the C library's calls take as it is, and folders are
// separated by '/'.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file_lines.h"
#include "platform/platform.h"

char Folder_Separator() {
  return '/';
}

std::string Working_Folder() {
  char path[PATH_MAX];
  // getcwd fails when the folder's path is longer than PATH_MAX or the folder has been removed.
  // The caller then gets an empty string.
  if (getcwd(path, sizeof path) == nullptr) return "";
  std::string folder(path);
  // The trailing '/' lets callers append a name directly. A root of "/" stays "/".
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

std::string Not_A_File(const std::string& path) {
  struct stat st;
  // The result is empty both for a missing path and for a regular file. Only something else, such
  // as a folder, yields a reason line.
  if (stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
  return Not_A_File_Line(path, st.st_mode);
}

Path_Kind Kind_Of(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {  // a link that leads nowhere is still something
    return lstat(path.c_str(), &st) == 0 ? Path_Kind::other : Path_Kind::nothing;
  }
  if (S_ISREG(st.st_mode)) return Path_Kind::file;
  return S_ISDIR(st.st_mode) ? Path_Kind::folder : Path_Kind::other;
}

long long File_Size(const std::string& path) {
  struct stat st;
  // The result is -1 for a missing path and for anything that is not a regular file, such as a
  // folder.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

std::string Absolute_Path(const std::string& path) {
  // A relative path is joined to the working folder. For example, "a.png" in /home/x becomes
  // "/home/x/a.png". When the working folder is unknown, the path comes back as given.
  if (!path.empty() && path[0] == '/') return path;
  const std::string working = Working_Folder();
  return working.empty() ? path : working + path;
}

bool Make_Folder(const std::string& path, std::string* reason) {
  // The mode 0777 is narrowed by the process's umask.
  if (mkdir(path.c_str(), 0777) == 0) return true;
  *reason = std::strerror(errno);
  return false;
}

bool Rename_Path(const std::string& from, const std::string& to, std::string* reason) {
  if (rename(from.c_str(), to.c_str()) == 0) return true;
  *reason = std::strerror(errno);
  return false;
}

void Remove_All(const std::string& path) {
  // Failures are ignored, and a path that does not exist is no error.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

bool Folder_Names(const std::string& path, std::vector<std::string>* names, std::string* reason) {
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) {
    *reason = std::strerror(errno);
    return false;
  }
  // The list is cleared only after opendir succeeds, so a failure leaves `names` as it was.
  names->clear();
  // The names come in whatever order readdir gives them; they are not sorted.
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names->push_back(name);
  }
  closedir(folder);
  return true;
}
