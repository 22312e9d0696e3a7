// The entry point of the two Windows demo programs: programs started by a double click, with no
// console, whose standard output and standard error go into stdout.txt and stderr.txt beside the
// program, and whose empty files are removed at the end. Their arguments are read from the wide
// command line as UTF-8.
//
// SDL's own start-up code (SDLmain) does the same, but names the two files in the ANSI code page:
// in a folder that code page cannot spell they are never written. Here they are named in UTF-16,
// from the program's own wide-character file name, so any folder works. Besides, SDL needs to be
// told the module its windows belong to. SDL's headers rename the program's own main to SDL_main
// on Windows (and declare that); here the renaming is undone.
#include <SDL/SDL.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/windows/console_text.h"
#include "platform/windows/wide_text.h"

#undef main

namespace {

constexpr DWORD kLongestPath = 32768;  // UTF-16 units, Windows' own limit
constexpr wchar_t kOutputFile[] = L"stdout.txt";
constexpr wchar_t kErrorFile[] = L"stderr.txt";

std::wstring output_path;  // empty until standard output went into the file
std::wstring error_path;

// The folder of the program, ending in '\', or "" when it cannot be told.
std::wstring program_folder() {
  std::vector<wchar_t> path(kLongestPath);
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), kLongestPath);
  if (length == 0 || length >= kLongestPath) return L"";
  const std::wstring program(path.data(), length);
  const size_t separator = program.find_last_of(L"\\/");
  return separator == std::wstring::npos ? L"" : program.substr(0, separator + 1);
}

// Sends `stream` into the file at `path`; the path when it did, else "". A program started with no
// standard handles at all (a double click, through the shell) cannot reopen the stream, so the
// stream takes over a newly opened file's state instead, as SDL's start-up code does.
std::wstring send_into(std::FILE* stream, const std::wstring& path) {
  if (_wfreopen(path.c_str(), L"w", stream) != nullptr) return path;
  std::FILE* file = _wfopen(path.c_str(), L"w");
  if (file == nullptr) return L"";
  *stream = *file;
  return path;
}

void remove_if_empty(const std::wstring& path) {
  if (path.empty()) return;
  std::FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) return;
  const bool empty = std::fgetc(file) == EOF;
  std::fclose(file);
  if (empty) _wremove(path.c_str());
}

// At exit: what the program wrote is flushed and closed, and a file it wrote nothing into goes.
void close_output() {
  std::fclose(stdout);
  std::fclose(stderr);
  remove_if_empty(output_path);
  remove_if_empty(error_path);
}

}  // namespace

int main(int, char**) {
  Keep_Starting_Handles();  // for --help, before standard output goes into the file
  const std::wstring folder = program_folder();
  if (!folder.empty()) {
    output_path = send_into(stdout, folder + kOutputFile);
    error_path = send_into(stderr, folder + kErrorFile);
  }
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);  // line by line, as SDL's start-up code has it
  std::setvbuf(stderr, nullptr, _IONBF, 0);
  std::atexit(close_output);
  SDL_SetModuleHandle(GetModuleHandle(nullptr));
  std::vector<std::string> arguments = Utf8_Arguments();
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::exit(SDL_main(static_cast<int>(arguments.size()), argv.data()));
}
