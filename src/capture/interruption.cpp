// The signals are the platform's to hear: which there are, and how a wait on ffmpeg gives up.
#include "capture/interruption.h"

#include "platform/tool_services.h"

void catch_interruptions() {
  Hear_Stop_Requests();
}

bool interrupted() {
  return Stop_Requested();
}
