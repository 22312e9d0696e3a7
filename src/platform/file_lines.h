// The lines that say why a data file cannot be read, the same on every platform: what is there
// instead of a file, or the system's reason for refusing to open it.
#pragma once

#include <string>

// "PATH is a folder, not a file", for the file type bits `mode` of stat.
std::string Not_A_File_Line(const std::string& path, unsigned mode);

// "cannot open PATH: permission denied", for the errno value `errno_value`.
std::string Cannot_Open_Line(const std::string& path, int errno_value);
