// The framebuffer object behind a large capture (platform/framebuffer_object.h), bound in the
// window's place for as long as the target lives, with the output's size following it.
#include "capture/offscreen_target.h"

#include "shell/output.h"

namespace {

// Shared by open, the destructor and frames_offscreen. It is set only once the framebuffer object
// has been made, so a failed open leaves frames read from the window's back buffer.
bool bound = false;

}  // namespace

bool offscreen_target::open(int width, int height, std::string* error) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (!Framebuffer_Objects_Offered()) {
    *error = "cannot draw " + size + " frames: the OpenGL driver lacks " +
             kFramebufferObjectExtension + " (1024x768 frames need no such thing)";
    return false;
  }
  GLint largest = 0;
  // The driver's largest renderbuffer side bounds both width and height. For example, with a limit
  // of 4096, 4096x2160 passes and 8192x4320 is refused.
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &largest);
  if (width > largest || height > largest) {
    *error = "cannot draw " + size + " frames: the OpenGL driver's largest is " +
             std::to_string(largest) + " pixels a side";
    return false;
  }
  if (!Make_Framebuffer_Object(width, height, &buffers_)) {
    *error = "cannot draw " + size + " frames: the OpenGL driver cannot make an off-screen " +
             "framebuffer of that size";
    return false;
  }
  bound = true;
  // The output size in force before binding is kept so that the destructor can put it back.
  window_width_ = Output_Width();
  window_height_ = Output_Height();
  Set_Output_Size(width, height);
  return true;
}

offscreen_target::~offscreen_target() {
  // A zero framebuffer means there is nothing to release and no size to restore.
  if (buffers_.framebuffer == 0) return;
  Release_Framebuffer_Object(&buffers_);
  if (bound) Set_Output_Size(window_width_, window_height_);
  bound = false;
}

bool frames_offscreen() {
  return bound;
}
