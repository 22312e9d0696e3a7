// Temporary folders with std::filesystem; the data files come from the build's data/ folder.
#include "support/work_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "support/programs_under_test.h"

namespace fs = std::filesystem;

// mkdtemp replaces the trailing XXXXXX in place with a unique name and creates the folder, so the
// pattern is first copied into a writable, NUL-terminated buffer; on failure it returns null and
// the constructor throws before path_ is set.
work_folder::work_folder(bool with_data) {
  std::string pattern = (fs::temp_directory_path() / "demo-test-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("cannot make a folder");
  path_ = buffer.data();
  if (!with_data) return;
  // data/ is made in a folder that mkdtemp has just created, so it cannot exist yet, and
  // copy_file, which throws when its target exists, copies each of the two build files under its
  // own name.
  fs::create_directory(data_folder());
  for (const char* name : {kPictureName, kMusicName})
    fs::copy_file(std::string(kBuildDataFolder) + "/" + name, data_file(name));
}

work_folder::~work_folder() {
  std::error_code ignored;
  // The error_code overload keeps a failing removal from throwing out of the destructor, which
  // would end the program.
  fs::remove_all(path_, ignored);
}

void work_folder::write_file(const std::string& relative, const std::string& bytes) const {
  const fs::path path = fs::path(path_) / relative;
  fs::create_directories(path.parent_path());
  // trunc replaces any earlier content and binary writes the bytes unchanged; a failed open also
  // sets the stream's failbit, so the check below covers both opening and writing.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void work_folder::write_data_file(const std::string& name, const std::string& bytes) const {
  write_file("data/" + name, bytes);
}

void work_folder::remove_data_file(const std::string& name) const {
  fs::remove(data_file(name));
}

void work_folder::truncate_data_file(const std::string& name, long bytes) const {
  // resize_file shortens the file in place; a size above the current length would extend it with
  // zero bytes instead.
  fs::resize_file(data_file(name), static_cast<std::uintmax_t>(bytes));
}

std::string work_folder::copy_program(const std::string& program) const {
  // The copy lands at the top of the folder under the program's own file name, next to data/, and
  // copy_file throws when a file of that name is already there.
  const std::string copy = path_ + "/" + fs::path(program).filename().string();
  fs::copy_file(program, copy);
  return copy;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error_code overload, a missing or unreadable folder gives an empty range instead of
  // throwing; sorting makes the result independent of the order the directory lists its entries
  // in.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}
