// Switches and fixed settings. Blending, the depth test and the clears are WebGL's own and pass
// straight through; lighting, the two lights and 2D texturing are fixed-function switches that
// WebGL does not have, so the layer keeps them and the draw path turns them into uniforms. Every
// value the show never uses stops the program with a message naming the call, because a silently
// different picture would be worse than no picture.
#include <webgl/webgl1.h>

#include <cstdio>
#include <cstdlib>

#include "webgl/layer.h"

namespace webgl_layer {
namespace {

bool lighting = false;
bool texturing = false;

// Sets a switch; false when the capability is not one of ours.
bool set_capability(GLenum cap, bool on) {
  switch (cap) {
    case GL_BLEND:
    case GL_DEPTH_TEST:
      on ? emscripten_glEnable(cap) : emscripten_glDisable(cap);
      return true;
    case GL_LIGHTING:
      lighting = on;
      return true;
    case GL_TEXTURE_2D:
      texturing = on;
      return true;
    case GL_LIGHT1:
    case GL_LIGHT2:
      enable_light(cap, on);
      return true;
    default:
      return false;
  }
}

}  // namespace

void unsupported(const char* call, const char* what, unsigned value) {
  std::fprintf(stderr, "GL layer: %s: %s (0x%04X) is not supported\n", call, what, value);
  std::abort();
}

bool lighting_enabled() {
  return lighting;
}

bool texturing_enabled() {
  return texturing;
}

}  // namespace webgl_layer

using webgl_layer::require_plain_call;
using webgl_layer::unsupported;

extern "C" {

void glEnable(GLenum cap) {
  require_plain_call("glEnable");
  webgl_layer::flush_draws();
  if (!webgl_layer::set_capability(cap, true)) unsupported("glEnable", "capability", cap);
}

void glDisable(GLenum cap) {
  require_plain_call("glDisable");
  webgl_layer::flush_draws();
  if (!webgl_layer::set_capability(cap, false)) unsupported("glDisable", "capability", cap);
}

// Every factor of GL 1.1 means the same in WebGL.
void glBlendFunc(GLenum sfactor, GLenum dfactor) {
  require_plain_call("glBlendFunc");
  webgl_layer::flush_draws();
  emscripten_glBlendFunc(sfactor, dfactor);
}

void glDepthFunc(GLenum func) {
  require_plain_call("glDepthFunc");
  webgl_layer::flush_draws();
  emscripten_glDepthFunc(func);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
  require_plain_call("glClearColor");
  emscripten_glClearColor(red, green, blue, alpha);
}

// WebGL keeps depth in single precision; desktop GL narrows the value to the depth buffer's
// resolution anyway.
void glClearDepth(GLclampd depth) {
  require_plain_call("glClearDepth");
  emscripten_glClearDepthf(static_cast<GLfloat>(depth));
}

void glClear(GLbitfield mask) {
  require_plain_call("glClear");
  constexpr GLbitfield kOurBuffers = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
  if (mask & ~kOurBuffers) unsupported("glClear", "buffer", mask);
  webgl_layer::flush_draws();
  emscripten_glClear(mask);
}

// The box of the page's canvas the show is drawn into; the clears still cover the whole canvas.
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  require_plain_call("glViewport");
  webgl_layer::flush_draws();
  emscripten_glViewport(x, y, width, height);
}

// Colours are interpolated across every triangle anyway: smooth shading is all there is.
void glShadeModel(GLenum mode) {
  require_plain_call("glShadeModel");
  if (mode != GL_SMOOTH) unsupported("glShadeModel", "mode", mode);
}

// WebGL interpolates in perspective whatever the hint says, which is what GL_NICEST asks for.
void glHint(GLenum target, GLenum mode) {
  require_plain_call("glHint");
  if (target != GL_PERSPECTIVE_CORRECTION_HINT) unsupported("glHint", "target", target);
  (void)mode;
}

}  // extern "C"
