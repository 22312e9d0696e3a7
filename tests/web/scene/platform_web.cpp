// The test programs' platform edge in the browser: emscripten's SDL 1.2 over the page's canvas,
// the GL layer over WebGL. The page (page.html) receives frames through Module.onFrame and the
// end through Module.onDone; arguments come from its address.
#include <SDL/SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "scene/platform.h"

// emscripten's SDL headers are SDL 2's and leave out this SDL 1.2 call, which its SDL 1.2
// emulation does provide.
extern "C" Uint8* SDL_GetKeyState(int* numkeys);

namespace {

// The context WebGL gave SDL_SetVideoMode.
EM_JS(void, print_context_attributes, (), {
  const a = GLctx.getContextAttributes();
  out('context: WebGL ' + GLctx.getParameter(GLctx.VERSION) + ', depth bits ' +
      GLctx.getParameter(GLctx.DEPTH_BITS) + ', antialias ' + a.antialias + ', alpha ' + a.alpha +
      ', preserveDrawingBuffer ' + a.preserveDrawingBuffer);
});

// Reads the drawing buffer before the frame is handed to the compositor, which may clear it.
EM_JS(void, hand_frame_to_page, (const char* name), {
  const w = GLctx.drawingBufferWidth, h = GLctx.drawingBufferHeight;
  const pixels = new Uint8Array(w * h * 4);
  GLctx.readPixels(0, 0, w, h, GLctx.RGBA, GLctx.UNSIGNED_BYTE, pixels);
  Module.onFrame(UTF8ToString(name), w, h, pixels);
});

// Waits for the GPU process: readPixels of one pixel cannot return before everything is drawn.
EM_JS(void, wait_for_gpu, (), {
  const pixel = new Uint8Array(4);
  GLctx.readPixels(0, 0, 1, 1, GLctx.RGBA, GLctx.UNSIGNED_BYTE, pixel);
});

EM_JS(void, tell_page_done, (), { Module.onDone(); });

std::vector<std::string> arguments;

}  // namespace

namespace test_platform {

void start(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
}

bool has_flag(const char* flag) {
  for (const std::string& a : arguments) {
    if (a == flag) return true;
  }
  return false;
}

void describe_context() {
  print_context_attributes();
}

void swap_buffers(const char* grab_name) {
  SDL_GL_SwapBuffers();
  if (!grab_name) return;
  hand_frame_to_page(grab_name);
  std::printf("frame %s\n", grab_name);
}

bool escape_down() {
  return SDL_GetKeyState(nullptr)[SDLK_ESCAPE] != 0;
}

void finish_gl() {
  wait_for_gpu();
}

double now_ms() {
  return emscripten_get_now();
}

void done() {
  std::fflush(stdout);
  tell_page_done();
}

}  // namespace test_platform
