// Finding the data files: "data/" in the working directory first, then the "data/" folder beside
// the program itself, so the demo also starts from another directory, and last the folder an
// installed package keeps them in (/usr/share/games/organ-demo/), which the build names. Where the
// program lies is the platform's to tell (Program_Folder); the rest is the same everywhere.
#include <sys/stat.h>

#include "platform/platform.h"

namespace {

constexpr char kDataFolder[] = "data/";  // relative to the working directory
// The installed data folder, ending in "/", or "" where the build installs none (Windows, the web).
constexpr char kInstalledDataFolder[] = DEMO_INSTALLED_DATA_FOLDER;

}  // namespace

std::vector<std::string> Data_File_Candidates(const std::string& name) {
  std::vector<std::string> places{kDataFolder + name};
  const std::string beside = Program_Folder();
  if (!beside.empty()) places.push_back(beside + kDataFolder + name);
  if (kInstalledDataFolder[0] != '\0') places.push_back(kInstalledDataFolder + name);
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
