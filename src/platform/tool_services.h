// What a command-line tool (the capture) asks of the operating system beyond the show's needs,
// besides a helper program (child_process.h): where to get a missing helper, a path as the helper
// takes it, a file made new (never an old one taken over), defaults in the environment, and
// writes that fail rather than end the process at a file-size limit. POSIX systems implement them
// in posix/tool_services.cpp (the hint in linux/install_hint.cpp), Windows in
// windows/tool_services.cpp.
#pragma once

#include <string>

// How to get `program` (looked up on PATH) onto this system: "install it (Debian: apt-get install
// ffmpeg)".
std::string Install_Hint(const std::string& program);

// The file at `path` (UTF-8) as a helper program takes it on its command line: the path itself on
// POSIX systems; on Windows, where a command line given as 8-bit text is read in the ANSI code
// page, that code page's spelling or, for a name it cannot spell, the short (8.3) name.
std::string Path_For_Helper(const std::string& path);

// Makes a new, empty file at `path`; false with the system's reason when it cannot, also when
// something is there already.
bool Create_New_File(const std::string& path, std::string* reason);

// Sets the environment variable `name` to `value` unless it is set already.
void Set_Environment_Default(const char* name, const char* value);

// From here on a write past the process's file-size limit fails like any other failed write
// instead of ending the process (SIGXFSZ).
void Fail_Writes_Past_Size_Limit();
