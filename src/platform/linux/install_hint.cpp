// Where a missing helper program comes from on Linux: the demo is packaged for Debian, whose
// package names the hint gives.
#include "platform/tool_services.h"

std::string Install_Hint(const std::string& program) {
  return "install it (Debian: apt-get install " + program + ")";
}
