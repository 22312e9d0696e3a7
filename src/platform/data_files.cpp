// Finding and reading the data files: the "data" folder in the working folder first, then the one
// beside the program itself, so the demo also starts from another folder, and last the folder an
// installed package keeps them in (/usr/share/games/organ-demo/), which the build names. The first
// two are named in full and with the platform's separator, so a message that names them tells the
// user where to look. Where the folders lie and how files are opened is the platform's to tell;
// the rest is the same everywhere.
//
// A data file is only ever a regular file: a folder, a FIFO or a device in its place is named for
// what it is, and never opened in a way that could wait for a writer.
#include <sys/stat.h>

#include <cerrno>

#include <cctype>
#include <cstring>

#include "platform/file_lines.h"
#include "platform/platform.h"

namespace {

constexpr char kDataFolder[] = "data";
// The installed data folder, ending in "/", or "" where the build installs none (Windows, the web).
constexpr char kInstalledDataFolder[] = DEMO_INSTALLED_DATA_FOLDER;

}  // namespace

std::vector<std::string> Data_File_Candidates(const std::string& name) {
  const std::string in_data = kDataFolder + std::string(1, Folder_Separator()) + name;
  std::vector<std::string> places{Working_Folder() + in_data};
  const std::string beside = Program_Folder();
  if (!beside.empty() && beside + in_data != places.front()) places.push_back(beside + in_data);
  if (kInstalledDataFolder[0] != '\0') places.push_back(kInstalledDataFolder + name);
  return places;
}

std::string First_Existing(const std::vector<std::string>& candidates) {
  for (const std::string& place : candidates) {
    if (Is_File(place)) return place;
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
