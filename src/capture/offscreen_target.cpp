// The framebuffer object behind a large capture, through the extension's entry points, which
// Windows' opengl32.dll does not export: SDL looks them up in the driver.
#include "capture/offscreen_target.h"

#include <SDL/SDL.h>

#include <cstring>

#include "shell/output.h"

namespace {

constexpr char kExtension[] = "GL_EXT_framebuffer_object";
constexpr GLint kFewDepthBits = 16;  // a window with no more than these gets a 16-bit depth buffer

struct framebuffer_calls {
  PFNGLGENFRAMEBUFFERSEXTPROC gen_framebuffers;
  PFNGLDELETEFRAMEBUFFERSEXTPROC delete_framebuffers;
  PFNGLBINDFRAMEBUFFEREXTPROC bind_framebuffer;
  PFNGLGENRENDERBUFFERSEXTPROC gen_renderbuffers;
  PFNGLDELETERENDERBUFFERSEXTPROC delete_renderbuffers;
  PFNGLBINDRENDERBUFFEREXTPROC bind_renderbuffer;
  PFNGLRENDERBUFFERSTORAGEEXTPROC renderbuffer_storage;
  PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC framebuffer_renderbuffer;
  PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC check_framebuffer_status;
};

framebuffer_calls gl;
bool bound = false;

template <typename Call>
bool look_up(Call* call, const char* name) {
  *call = reinterpret_cast<Call>(SDL_GL_GetProcAddress(name));
  return *call != nullptr;
}

// Whether the driver names the extension: a whole word of its extension string.
bool has_extension() {
  const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (all == nullptr) return false;
  const size_t length = std::strlen(kExtension);
  for (const char* at = std::strstr(all, kExtension); at != nullptr;
       at = std::strstr(at + 1, kExtension)) {
    const bool starts = at == all || at[-1] == ' ';
    const bool ends = at[length] == '\0' || at[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

bool look_up_calls() {
  return look_up(&gl.gen_framebuffers, "glGenFramebuffersEXT") &&
         look_up(&gl.delete_framebuffers, "glDeleteFramebuffersEXT") &&
         look_up(&gl.bind_framebuffer, "glBindFramebufferEXT") &&
         look_up(&gl.gen_renderbuffers, "glGenRenderbuffersEXT") &&
         look_up(&gl.delete_renderbuffers, "glDeleteRenderbuffersEXT") &&
         look_up(&gl.bind_renderbuffer, "glBindRenderbufferEXT") &&
         look_up(&gl.renderbuffer_storage, "glRenderbufferStorageEXT") &&
         look_up(&gl.framebuffer_renderbuffer, "glFramebufferRenderbufferEXT") &&
         look_up(&gl.check_framebuffer_status, "glCheckFramebufferStatusEXT");
}

}  // namespace

bool offscreen_target::open(int width, int height, std::string* error) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (!has_extension() || !look_up_calls()) {
    *error = "cannot draw " + size + " frames: the OpenGL driver lacks " + kExtension +
             " (1024x768 frames need no such thing)";
    return false;
  }
  GLint largest = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &largest);
  if (width > largest || height > largest) {
    *error = "cannot draw " + size + " frames: the OpenGL driver's largest is " +
             std::to_string(largest) + " pixels a side";
    return false;
  }
  GLint depth_bits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth_bits);  // the window's, before the target is bound
  const GLenum depth_format =
      depth_bits <= kFewDepthBits ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;

  gl.gen_framebuffers(1, &framebuffer_);
  gl.bind_framebuffer(GL_FRAMEBUFFER_EXT, framebuffer_);
  gl.gen_renderbuffers(1, &color_);
  gl.bind_renderbuffer(GL_RENDERBUFFER_EXT, color_);
  gl.renderbuffer_storage(GL_RENDERBUFFER_EXT, GL_RGBA8, width, height);
  gl.framebuffer_renderbuffer(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                              color_);
  gl.gen_renderbuffers(1, &depth_);
  gl.bind_renderbuffer(GL_RENDERBUFFER_EXT, depth_);
  gl.renderbuffer_storage(GL_RENDERBUFFER_EXT, depth_format, width, height);
  gl.framebuffer_renderbuffer(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                              depth_);
  gl.bind_renderbuffer(GL_RENDERBUFFER_EXT, 0);
  const GLenum status = gl.check_framebuffer_status(GL_FRAMEBUFFER_EXT);
  if (status != GL_FRAMEBUFFER_COMPLETE_EXT || glGetError() != GL_NO_ERROR) {
    *error = "cannot draw " + size + " frames: the OpenGL driver cannot make an off-screen " +
             "framebuffer of that size";
    return false;  // the destructor lets go of what was made
  }
  bound = true;
  window_width_ = Output_Width();
  window_height_ = Output_Height();
  Set_Output_Size(width, height);
  return true;
}

offscreen_target::~offscreen_target() {
  if (framebuffer_ == 0) return;
  gl.bind_framebuffer(GL_FRAMEBUFFER_EXT, 0);
  gl.delete_framebuffers(1, &framebuffer_);
  GLuint renderbuffers[] = {color_, depth_};
  gl.delete_renderbuffers(2, renderbuffers);
  if (bound) Set_Output_Size(window_width_, window_height_);
  bound = false;
}

bool frames_offscreen() {
  return bound;
}
