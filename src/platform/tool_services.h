// What a command-line tool (the capture) asks of the operating system beyond the show's needs,
// besides a helper program (child_process.h): where to get a missing helper, a file made new
// (never an old one taken over), defaults in the environment, writes that fail rather than end the
// process at a file-size limit, stop requests heard rather than fatal, whether a process still
// runs, and a terminal's width. POSIX systems implement them in posix/tool_services.cpp (the hint
// in linux/install_hint.cpp, the stop requests beside the helper's waits in
// posix/child_process.cpp), Windows in windows/tool_services.cpp.
#pragma once

#include <cstdio>
#include <string>

// How to get `program` (looked up on PATH) onto this system: "install it (Debian: apt-get install
// ffmpeg)".
std::string Install_Hint(const std::string& program);

// Makes a new, empty file at `path`; false with the system's reason when it cannot, also when
// something is there already.
bool Create_New_File(const std::string& path, std::string* reason);

// Sets the environment variable `name` to `value` unless it is set already.
void Set_Environment_Default(const char* name, const char* value);

// From here on a write past the process's file-size limit fails like any other failed write
// instead of ending the process (SIGXFSZ).
void Fail_Writes_Past_Size_Limit();

// From here on what asks the tool to stop (Ctrl-C, a polite kill, a closed terminal: on POSIX
// systems SIGINT, SIGTERM and SIGHUP; on Windows Ctrl+C, Ctrl+Break and the console's close,
// log-off and shutdown events, the process kept while Windows lets it, a few seconds, so that it
// can clean up and end by itself) no longer ends the process at once but is noted:
// Stop_Requested turns true, and a Child_Process that waits on its program gives up within a
// fraction of a second, whatever the program does (write fails; finish ends the program). A
// signal the process was started with ignored (nohup's SIGHUP) stays ignored.
void Hear_Stop_Requests();
bool Stop_Requested();

// True when a process of id `pid` runs on this machine, or may (when that cannot be told).
bool Process_Runs(long pid);

// The width in columns of the terminal `stream` writes to, or 0 when it writes to something else
// (a file, a pipe).
int Terminal_Columns(std::FILE* stream);
