// The signal handlers only note the signal; the capture's loop looks at the note after each frame.
#include "capture/interruption.h"

#include <csignal>

#include "platform/tool_services.h"

namespace {

volatile std::sig_atomic_t signalled = 0;

extern "C" void note_signal(int) {
  signalled = 1;
}

}  // namespace

void catch_interruptions() {
  std::signal(SIGINT, note_signal);
  std::signal(SIGTERM, note_signal);
  Catch_Console_End(note_signal);  // a console window closed, on Windows
}

bool interrupted() {
  return signalled != 0;
}
