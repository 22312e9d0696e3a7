// Fault injection for the capture's tests, loaded with LD_PRELOAD: rename() fails with EIO when it
// would put a capture's partial output ("NAME.partial-PID") in place, as a failing disk would at
// the last step of a capture. Every other rename goes through to the C library.
#include <dlfcn.h>

#include <cerrno>
#include <cstring>

extern "C" int rename(const char* from, const char* to) {
  if (std::strstr(from, ".partial-") != nullptr) {
    errno = EIO;
    return -1;
  }
  using rename_function = int (*)(const char*, const char*);
  static const auto real = reinterpret_cast<rename_function>(dlsym(RTLD_NEXT, "rename"));
  return real(from, to);
}
