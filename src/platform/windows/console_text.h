// Text for the user on Windows. A console shows whatever it is given in UTF-16 (WriteConsoleW),
// but the C library's narrow writes reach it as bytes of the console's code page, in which UTF-8
// reads as mojibake; a file or a pipe takes the UTF-8 bytes as they are. And the standard handles
// a program without a console was started with (a redirection, a pipe), kept before its start-up
// code sends standard output and error into files, so that --help can still answer there.
#pragma once

#include <windows.h>

#include <string>

// Writes `utf8` on `handle`: in UTF-16 when it is a console, as it is otherwise. False when there
// is no such handle or the write fails.
bool Write_Text(HANDLE handle, const std::string& utf8);

// Keeps the standard output and error handles the program has now, for Show_Usage_Text.
void Keep_Starting_Handles();
