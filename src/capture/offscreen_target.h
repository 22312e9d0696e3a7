// An off-screen target: the capture draws frames larger than the screen into a framebuffer object.
//
// A window larger than the screen would not do: OpenGL leaves the pixels of a window that lie off
// the screen undefined, and a small Xvfb screen cuts every large window. A framebuffer object
// (GL_EXT_framebuffer_object, in every current driver, Mesa's and wine's included) has pixels of
// its own at any size up to the driver's limit: a colour and a depth renderbuffer, with as many
// depth bits as the window has, so the depth test decides as it does on screen. Bound, it takes
// every draw and every read in the window's place; the show is letterboxed into it like into any
// other drawable. The default 1024 × 768 capture uses no such target: it reads the window's back
// buffer as it always has.
#pragma once

#include <string>

#include "platform/framebuffer_object.h"

class offscreen_target {
 public:
  // Makes a `width` × `height` target and binds it, the show's drawable from now on. False with a
  // one-line reason when the driver lacks the extension or refuses the size.
  bool open(int width, int height, std::string* error);
  // Gives the window back its place as the drawable.
  ~offscreen_target();

  offscreen_target() = default;
  offscreen_target(const offscreen_target&) = delete;
  offscreen_target& operator=(const offscreen_target&) = delete;

 private:
  Framebuffer_Object buffers_;
  int window_width_ = 0;  // the output's size before the target was bound
  int window_height_ = 0;
};

// True while a target is bound: frames are read from it, not from the window's back buffer.
bool frames_offscreen();
