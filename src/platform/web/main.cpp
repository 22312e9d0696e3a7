// The browser program's entry: the program's SDL_main runs as the page's main function, and the
// page learns when it has returned (the show has ended, or could not start), to say so.
//
// emscripten's SDL_Quit leaves everything where it is, and a page plays the show many times: a
// run would keep the page's keys and leave its listeners, its WebGL context and its audio context
// behind, and a browser keeps only some sixteen contexts. So when SDL_main has returned, the
// program's listeners go, and both contexts are released. The page is told first (Module.released)
// so that it does not take the context it sees lost for a failure.
//
// No SDL header here: emscripten's would rename this main to SDL_main.
#include <emscripten.h>

// The program defines it.
extern "C" int SDL_main(int argc, char** argv);

namespace {

// Takes away what emscripten's SDL_Init and SDL_SetVideoMode put on the page (their one listener,
// SDL.receiveEvent, on the keys' element, the window, the document and the canvas), closes the
// audio context and gives up the WebGL context (WEBGL_lose_context).
EM_JS(void, release_page, (), {
  Module.released = true;
  var listener = SDL.receiveEvent;
  var keys = Module.keyboardListeningElement || document;
  var remove = function(target, types, capture) {
    types.forEach(function(type) { target.removeEventListener(type, listener, capture); });
  };
  remove(keys, [ 'keydown', 'keyup', 'keypress' ], false);
  remove(window, [ 'focus', 'blur', 'unload' ], false);
  remove(document, ['visibilitychange'], false);
  remove(Module.canvas,
         [
           'touchstart', 'touchend', 'touchmove', 'mousedown', 'mouseup', 'mousemove',
           'DOMMouseScroll', 'mousewheel', 'wheel', 'mouseout'
         ],
         true);
  if (SDL.audioContext && SDL.audioContext.state != 'closed') SDL.audioContext.close();
  var gl = Module.ctx;
  var lose = gl && !gl.isContextLost() && gl.getExtension('WEBGL_lose_context');
  if (lose) lose.loseContext();
});

EM_JS(void, tell_page_ended, (int status), {
  if (Module.onEnded) Module.onEnded(status);
});

}  // namespace

int main(int argc, char** argv) {
  const int status = SDL_main(argc, argv);
  release_page();
  tell_page_ended(status);
  return status;
}
