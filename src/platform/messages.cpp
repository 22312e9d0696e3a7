// Complain and Complain_Fatal: printf-style text made into one line, "demo: " and the text, and
// handed to the platform's Say_Line.
#include "platform/messages.h"

#include <cstdarg>
#include <cstdio>

#include "platform/platform.h"

namespace {

constexpr size_t kMessageBytes = 1024;  // a longer message is cut here

std::string line_of(const char* format, va_list args) {
  char text[kMessageBytes];
  std::vsnprintf(text, sizeof text, format, args);
  return kLineStart + std::string(text);
}

}  // namespace

void Complain(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string line = line_of(format, args);
  va_end(args);
  Say_Line(line, false);
}

void Complain_Fatal(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string line = line_of(format, args);
  va_end(args);
  Say_Line(line, true);
}
