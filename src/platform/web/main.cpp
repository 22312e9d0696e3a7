// The browser program's entry: the program's SDL_main runs as the page's main function, and the
// page learns when it has returned (the show has ended, or could not start), to say so.
//
// No SDL header here: emscripten's would rename this main to SDL_main.
#include <emscripten.h>

// The program defines it.
extern "C" int SDL_main(int argc, char** argv);

namespace {

EM_JS(void, tell_page_ended, (int status), {
  if (Module.onEnded) Module.onEnded(status);
});

}  // namespace

int main(int argc, char** argv) {
  const int status = SDL_main(argc, argv);
  tell_page_ended(status);
  return status;
}
