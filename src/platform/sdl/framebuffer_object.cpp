// Framebuffer objects on the desktop (platform/framebuffer_object.h): the extension's entry points
// looked up through SDL, since Windows' opengl32.dll exports none of them, and one object made,
// bound and let go of in the same few calls for every caller.
#include "platform/framebuffer_object.h"

#include <SDL/SDL.h>

#include <cstring>

namespace {

constexpr GLint kFewDepthBits = 16;  // a window with no more than these gets a 16-bit depth buffer

// These entry points are filled by Framebuffer_Objects_Offered. Every other call here goes through
// them, so that function must have returned true first.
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

// Returns false when SDL finds no entry point under `name`.
template <typename Call>
bool look_up(Call* call, const char* name) {
  *call = reinterpret_cast<Call>(SDL_GL_GetProcAddress(name));
  return *call != nullptr;
}

// One renderbuffer of `format`, made, given storage and attached to the bound framebuffer.
GLuint attach_renderbuffer(GLenum format, GLenum attachment, int width, int height) {
  // The steps run in a fixed order: generate, bind, give storage, then attach. The attachment goes
  // to whichever framebuffer is bound, so the caller binds it beforehand.
  GLuint renderbuffer = 0;
  gl.gen_renderbuffers(1, &renderbuffer);
  gl.bind_renderbuffer(GL_RENDERBUFFER_EXT, renderbuffer);
  gl.renderbuffer_storage(GL_RENDERBUFFER_EXT, format, width, height);
  gl.framebuffer_renderbuffer(GL_FRAMEBUFFER_EXT, attachment, GL_RENDERBUFFER_EXT, renderbuffer);
  return renderbuffer;
}

}  // namespace

bool Has_GL_Extension(const char* extension) {
  // GL_EXTENSIONS is one space-separated list of names. It is null when no context is current.
  const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (all == nullptr) return false;
  const size_t length = std::strlen(extension);
  // The search resumes at at + 1 because a name can also occur as the start of a longer one. For
  // example, "GL_EXT_framebuffer" inside "GL_EXT_framebuffer_blit" is rejected by the `ends` test,
  // since '_' follows it.
  for (const char* at = std::strstr(all, extension); at != nullptr;
       at = std::strstr(at + 1, extension)) {
    const bool starts = at == all || at[-1] == ' ';
    const bool ends = at[length] == '\0' || at[length] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

bool Framebuffer_Objects_Offered() {
  // The lookups stop at the first missing name, and any missing one makes the whole answer false.
  return Has_GL_Extension(kFramebufferObjectExtension) &&
         look_up(&gl.gen_framebuffers, "glGenFramebuffersEXT") &&
         look_up(&gl.delete_framebuffers, "glDeleteFramebuffersEXT") &&
         look_up(&gl.bind_framebuffer, "glBindFramebufferEXT") &&
         look_up(&gl.gen_renderbuffers, "glGenRenderbuffersEXT") &&
         look_up(&gl.delete_renderbuffers, "glDeleteRenderbuffersEXT") &&
         look_up(&gl.bind_renderbuffer, "glBindRenderbufferEXT") &&
         look_up(&gl.renderbuffer_storage, "glRenderbufferStorageEXT") &&
         look_up(&gl.framebuffer_renderbuffer, "glFramebufferRenderbufferEXT") &&
         look_up(&gl.check_framebuffer_status, "glCheckFramebufferStatusEXT");
}

bool Make_Framebuffer_Object(int width, int height, Framebuffer_Object* object) {
  GLint depth_bits = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth_bits);  // the window's: no framebuffer object is bound
  const GLenum depth_format =
      depth_bits <= kFewDepthBits ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
  gl.gen_framebuffers(1, &object->framebuffer);
  gl.bind_framebuffer(GL_FRAMEBUFFER_EXT, object->framebuffer);
  object->colour = attach_renderbuffer(GL_RGBA8, GL_COLOR_ATTACHMENT0_EXT, width, height);
  object->depth = attach_renderbuffer(depth_format, GL_DEPTH_ATTACHMENT_EXT, width, height);
  // Unbinding the renderbuffer leaves no renderbuffer bound for later calls.
  gl.bind_renderbuffer(GL_RENDERBUFFER_EXT, 0);
  // glGetError also catches an error from the storage calls, which the status check alone could
  // miss.
  const bool complete =
      gl.check_framebuffer_status(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT &&
      glGetError() == GL_NO_ERROR;
  // On failure the object is released and zeroed, so the caller holds nothing to free.
  if (!complete) Release_Framebuffer_Object(object);
  return complete;
}

void Bind_Framebuffer(GLuint framebuffer, GLenum target) {
  gl.bind_framebuffer(target, framebuffer);
}

void Release_Framebuffer_Object(Framebuffer_Object* object) {
  // A zero framebuffer means none is held. Releasing it does nothing, so an object can be released
  // twice.
  if (object->framebuffer == 0) return;
  // The framebuffer is unbound before deletion, so drawing returns to the window's own buffers.
  gl.bind_framebuffer(GL_FRAMEBUFFER_EXT, 0);
  gl.delete_framebuffers(1, &object->framebuffer);
  GLuint renderbuffers[] = {object->colour, object->depth};
  gl.delete_renderbuffers(2, renderbuffers);
  *object = Framebuffer_Object();
}
