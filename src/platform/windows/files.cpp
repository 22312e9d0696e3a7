// Files on Windows: every path the demo holds is UTF-8, and every file is opened through the
// wide-character calls, so a folder named in any language works. (The C library's and SDL's
// narrow calls take the ANSI code page, which spells only the names of one language group: in a
// folder it cannot spell, they find nothing.) Folders are separated by '\'.
#include <sys/stat.h>
#include <windows.h>
// After windows.h:
#include <shellapi.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/file_lines.h"
#include "platform/platform.h"
#include "platform/windows/wide_text.h"

namespace {

constexpr DWORD kLongestPath = 32768;  // UTF-16 units, Windows' own limit with the \\?\ prefix

}  // namespace

std::wstring Wide_Text(const std::string& utf8) {
  if (utf8.empty()) return L"";
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
  return wide;
}

std::string System_Message(unsigned long code) {
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L'.')) --n;
  const std::string message = n > 0 ? Utf8_Text(std::wstring(text, n)) : "";
  LocalFree(text);
  return message.empty() ? "error " + std::to_string(code) : message;
}

std::string Utf8_Text(const std::wstring& wide) {
  if (wide.empty()) return "";
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::vector<std::string> Utf8_Arguments() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; wide != nullptr && i < count; ++i) arguments.push_back(Utf8_Text(wide[i]));
  LocalFree(wide);
  return arguments;
}

char Folder_Separator() {
  return '\\';
}

std::string Working_Folder() {
  std::vector<wchar_t> path(kLongestPath);
  const DWORD length = GetCurrentDirectoryW(kLongestPath, path.data());
  if (length == 0 || length >= kLongestPath) return "";
  std::string folder = Utf8_Text(std::wstring(path.data(), length));
  if (folder.back() != '\\') folder += '\\';
  return folder;
}

std::string Program_Folder() {
  std::vector<wchar_t> path(kLongestPath);
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), kLongestPath);
  if (length == 0 || length >= kLongestPath) return "";  // failed, or the path was cut short
  const std::string program = Utf8_Text(std::wstring(path.data(), length));
  const size_t separator = program.find_last_of("\\/");
  return separator == std::string::npos ? "" : program.substr(0, separator + 1);
}

bool Is_File(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide_Text(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::FILE* Open_File(const std::string& path, const char* mode) {
  return _wfopen(Wide_Text(path).c_str(), Wide_Text(mode).c_str());
}

// A data file on Windows: looked at, then opened, both by its wide-character name. Nothing in a
// Windows folder blocks an open the way a FIFO does, so the look need not be through the opened
// file.
std::FILE* Open_Regular_File(const std::string& path, std::string* error) {
  struct _stat64 st;
  if (_wstat64(Wide_Text(path).c_str(), &st) != 0) {
    *error = Cannot_Open_Line(path, errno);
    return nullptr;
  }
  if ((st.st_mode & S_IFMT) != S_IFREG) {
    *error = Not_A_File_Line(path, st.st_mode);
    return nullptr;
  }
  std::FILE* file = Open_File(path, "rb");
  if (file == nullptr) *error = Cannot_Open_Line(path, errno);
  return file;
}

std::string Not_A_File(const std::string& path) {
  struct _stat64 st;
  if (_wstat64(Wide_Text(path).c_str(), &st) != 0 || (st.st_mode & S_IFMT) == S_IFREG) return "";
  return Not_A_File_Line(path, st.st_mode);
}

Path_Kind Kind_Of(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide_Text(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Path_Kind::nothing;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Path_Kind::folder;
  return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? Path_Kind::other : Path_Kind::file;
}

long long File_Size(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Wide_Text(path).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return -1;
  }
  return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

std::string Absolute_Path(const std::string& path) {
  const std::wstring wide = Wide_Text(path);
  std::vector<wchar_t> full(kLongestPath);
  const DWORD length = GetFullPathNameW(wide.c_str(), kLongestPath, full.data(), nullptr);
  if (length == 0 || length >= kLongestPath) return path;
  return Utf8_Text(std::wstring(full.data(), length));
}

bool Make_Folder(const std::string& path, std::string* reason) {
  if (CreateDirectoryW(Wide_Text(path).c_str(), nullptr)) return true;
  *reason = System_Message(GetLastError());
  return false;
}

// MoveFileExW replaces a file of the new name (the C library's rename never does), but not a
// folder.
bool Rename_Path(const std::string& from, const std::string& to, std::string* reason) {
  if (MoveFileExW(Wide_Text(from).c_str(), Wide_Text(to).c_str(), MOVEFILE_REPLACE_EXISTING))
    return true;
  *reason = System_Message(GetLastError());
  return false;
}

// The C++ library's file-system calls take a wide path as it is on Windows.
void Remove_All(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(Wide_Text(path)), ignored);
}

bool Folder_Names(const std::string& path, std::vector<std::string>* names, std::string* reason) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((Wide_Text(path) + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    *reason = System_Message(GetLastError());
    return false;
  }
  names->clear();
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names->push_back(Utf8_Text(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}
