// Complain and Complain_Fatal: printf-style text made into one line, the program's name, ": " and
// the text, and handed to the platform's Say_Line.
#include "platform/messages.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>

#include "platform/platform.h"

namespace {

constexpr size_t kMessageBytes = 1024;  // a longer message is cut here
constexpr char kExeSuffix[] = ".exe";   // left out of a Windows program's name

Program_Voice voice = {"demo", false};

void say(bool fatal, const char* format, va_list args) {
  char text[kMessageBytes];
  std::vsnprintf(text, sizeof text, format, args);
  Say_Line(voice.name + ": " + text, text, fatal);
}

}  // namespace

void Set_Program_Voice(const char* invocation, bool console) {
  std::string name = invocation != nullptr ? invocation : "";
  const size_t folder = name.find_last_of("/\\");
  if (folder != std::string::npos) name.erase(0, folder + 1);
  const std::string suffix = kExeSuffix;
  if (name.size() > suffix.size()) {  // ".exe" in any case, as Windows takes it
    std::string tail = name.substr(name.size() - suffix.size());
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == suffix) name.erase(name.size() - suffix.size());
  }
  if (!name.empty()) voice.name = name;
  voice.console = console;
}

const std::string& Program_Name() {
  return voice.name;
}

const Program_Voice& Voice() {
  return voice;
}

void Complain(const char* format, ...) {
  va_list args;
  va_start(args, format);
  say(false, format, args);
  va_end(args);
}

void Complain_Fatal(const char* format, ...) {
  va_list args;
  va_start(args, format);
  say(true, format, args);
  va_end(args);
}
