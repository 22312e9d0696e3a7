// Where the program's own lines go: each platform's edge file says it (standard error on Linux;
// stderr.txt and, for the reason the program stops, a message box on Windows; the console and the
// page in the browser). messages.cpp formats them, the same on every platform.
#pragma once

#include <string>

// How every line starts: the program's name.
constexpr char kLineStart[] = "demo: ";

// The line, "demo: " and the text, without its line end. `fatal`: the reason the program stops.
void Say_Line(const std::string& line, bool fatal);
