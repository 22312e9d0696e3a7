// Finding the data files: "data/" in the working directory first, then the "data/" folder beside
// the program itself, so the demo also starts from another directory. Where the program lies is the
// platform's to tell (Program_Folder); the rest is the same everywhere.
//
// A data file is only ever a regular file: a folder, a FIFO or a device in its place is named for
// what it is, and never opened in a way that could wait for a writer.
#include <sys/stat.h>

#include <cctype>
#include <cstring>

#include "platform/file_lines.h"
#include "platform/platform.h"

namespace {

constexpr char kDataFolder[] = "data/";  // relative to the working directory

}  // namespace

std::vector<std::string> Data_File_Candidates(const std::string& name) {
  std::vector<std::string> places{kDataFolder + name};
  const std::string beside = Program_Folder();
  if (!beside.empty()) places.push_back(beside + kDataFolder + name);
  return places;
}

std::string First_Existing(const std::vector<std::string>& candidates) {
  for (const std::string& place : candidates) {
    struct stat st;
    if (stat(place.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return place;
  }
  return "";
}

std::string Join_Places(const std::vector<std::string>& places) {
  std::string joined;
  for (size_t i = 0; i < places.size(); ++i) {
    if (i > 0) joined += i + 1 == places.size() ? " and " : ", ";
    joined += places[i];
  }
  return joined;
}

std::string Not_A_File_Line(const std::string& path, unsigned mode) {
  const char* what;
  switch (mode & S_IFMT) {
    case S_IFDIR:
      what = "a folder";
      break;
    case S_IFIFO:
      what = "a pipe (FIFO)";
      break;
    case S_IFCHR:
      what = "a device";
      break;
    default:
      what = "not a plain file";
      return path + " is " + what;
  }
  return path + " is " + what + ", not a file";
}

std::string Cannot_Open_Line(const std::string& path, int errno_value) {
  std::string reason = std::strerror(errno_value);
  if (!reason.empty())
    reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return "cannot open " + path + ": " + reason;
}

std::string Not_A_File(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
  return Not_A_File_Line(path, st.st_mode);
}
