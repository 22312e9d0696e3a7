// Names and clean-up for output that is still being written.
#pragma once

#include <string>

// The temporary name beside `path` under which its output is written: `path` with ".partial-"
// and the process id added, so two captures never share one.
std::string partial_name(const std::string& path);

// Removes what ended captures left beside `path`: "NAME.partial-PID" files and folders, and the
// "NAME.partial-PID.wav" beside them, of every PID that no process has now. Errors are ignored.
void clear_stale_partials(const std::string& path);

// Removes `path` and, when it is a folder, everything in it. Errors are ignored.
void remove_output(const std::string& path);

// `path` without its trailing separators: "frames" for "frames/" (or, on Windows, "frames\\").
std::string without_trailing_slashes(const std::string& path);
