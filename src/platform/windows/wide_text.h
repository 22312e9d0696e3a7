// Windows names files in UTF-16 (the wide-character calls); the demo keeps its paths in UTF-8.
// Only the wide calls take every name: the narrow ones take only what the ANSI code page can
// spell. These convert between the two, at the edge of every call that takes or gives a name.
#pragma once

#include <string>
#include <vector>

// `utf8` as UTF-16; an invalid sequence becomes U+FFFD.
std::wstring Wide_Text(const std::string& utf8);

// `wide` as UTF-8.
std::string Utf8_Text(const std::wstring& wide);

// Windows' text for the error code `code` (GetLastError's), as UTF-8 on one line, without its
// full stop.
std::string System_Message(unsigned long code);

// The program's arguments, its own name first, as UTF-8: read from the wide command line, which
// holds every character typed (the C library's narrow argv has only what the ANSI code page
// spells, and '?' for the rest).
std::vector<std::string> Utf8_Arguments();
