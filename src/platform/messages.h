// Where the program's own lines go: each platform's edge says it (standard error on Linux;
// stderr.txt and, for the reason a program without a console stops, a message box on Windows; the
// console and the page in the browser). messages.cpp formats them, the same on every platform.
#pragma once

#include <string>

// The voice that Set_Program_Voice set: the name every line starts with, and whether the program
// is a console program.
struct Program_Voice {
  std::string name;
  bool console;
};
const Program_Voice& Voice();

// One line: `line` is the whole of it, the program's name, ": " and `text`, without its line end.
// `fatal`: the reason the program stops.
void Say_Line(const std::string& line, const std::string& text, bool fatal);
