// Finding and reading the data files: the "data" folder in the working folder first, then the one
// beside the program itself, so the demo also starts from another folder, and last the folder an
// installed package keeps them in (/usr/share/games/organ-demo/), which the build names. The first
// two are named in full and with the platform's separator, so a message that names them tells the
// user where to look. Where the folders lie and how files are opened is the platform's to tell;
// the rest is the same everywhere.
#include <cerrno>
#include <cstring>

#include "platform/platform.h"

namespace {

constexpr char kDataFolder[] = "data";
constexpr size_t kReadBlockBytes = 1 << 16;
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

bool Read_File(const std::string& path, std::vector<unsigned char>* bytes, std::string* error) {
  std::FILE* file = Open_File(path, "rb");
  if (file == nullptr) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  bytes->clear();
  size_t got = 0;
  do {
    bytes->resize(bytes->size() + kReadBlockBytes);
    got = std::fread(bytes->data() + bytes->size() - kReadBlockBytes, 1, kReadBlockBytes, file);
    bytes->resize(bytes->size() - kReadBlockBytes + got);
  } while (got == kReadBlockBytes);
  const bool failed = std::ferror(file) != 0;
  const int reason = errno;
  std::fclose(file);
  if (failed) *error = "cannot read " + path + ": " + std::strerror(reason);
  return !failed;
}

std::string Join_Places(const std::vector<std::string>& places) {
  std::string joined;
  for (size_t i = 0; i < places.size(); ++i) {
    if (i > 0) joined += i + 1 == places.size() ? " and " : ", ";
    joined += places[i];
  }
  return joined;
}
