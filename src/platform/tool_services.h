// What a command-line tool (the capture) asks of the operating system beyond the show's needs,
// besides a helper program (child_process.h): where to get a missing helper, a file made new (never
// an old one taken over), the end of its console told as an interruption, defaults in the
// environment, and writes that fail rather than end the process at a file-size limit. POSIX systems
// implement them in posix/tool_services.cpp (the hint in linux/install_hint.cpp), Windows in
// windows/tool_services.cpp.
#pragma once

#include <string>

// How to get `program` (looked up on PATH) onto this system: "install it (Debian: apt-get install
// ffmpeg)".
std::string Install_Hint(const std::string& program);

// Makes a new, empty file at `path`; false with the system's reason when it cannot, also when
// something is there already.
bool Create_New_File(const std::string& path, std::string* reason);

// From here on, the end of the console the program runs in is told as an interruption: on
// Windows the console's close (its window closed), log-off and shutdown events call `note` with
// SIGINT, as Ctrl+C does, and the process is kept while Windows lets it (a few seconds) so that it
// can clean up and end by itself. On POSIX systems a terminal that goes sends SIGHUP instead:
// nothing to do here.
void Catch_Console_End(void (*note)(int signal));

// Sets the environment variable `name` to `value` unless it is set already.
void Set_Environment_Default(const char* name, const char* value);

// From here on a write past the process's file-size limit fails like any other failed write
// instead of ending the process (SIGXFSZ).
void Fail_Writes_Past_Size_Limit();
