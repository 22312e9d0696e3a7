// The desktop's frames at fewer pixels than their box: drawn off the drawable, then scaled into
// the box.
//
// The better way is a framebuffer object of the render size, with a colour and a depth
// renderbuffer (as many depth bits as the window has, so that the depth test decides as on
// screen), and a blit that scales its pixels into the box with linear filtering: two extensions
// every current driver has, Mesa's and wine's included, whose entry points SDL looks up in the
// driver (Windows' opengl32.dll exports none of them). Neither touches the state the show keeps
// from frame to frame. Without them, the frame is drawn into the lower-left corner of the back
// buffer, copied into a texture (OpenGL 1.1), and the texture drawn over the box; that pass sets
// whatever it needs and puts back all the state the show left, since the show counts on it.
#include <SDL/SDL.h>
#include <SDL/SDL_opengl.h>

#include <cstdlib>

#include "platform/framebuffer_object.h"
#include "platform/platform.h"

namespace {

constexpr int kOpenGlWithAnySizeOfTexture = 2;  // OpenGL 2.0 takes textures of any size

// GL_EXT_framebuffer_blit, newer than the extension header that SDL 1.2 brings.
constexpr char kBlitExtension[] = "GL_EXT_framebuffer_blit";
constexpr GLenum kReadFramebuffer = 0x8CA8;  // GL_READ_FRAMEBUFFER_EXT
using blit_framebuffer_call = void(APIENTRY*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint,
                                              GLint, GLbitfield, GLenum);
blit_framebuffer_call blit_framebuffer = nullptr;

enum class offer { unknown, yes, no };
offer framebuffers = offer::unknown;
bool prefer_copy = false;

// The framebuffer object and its size; all 0 while there is none.
Framebuffer_Object framebuffer;
int framebuffer_width = 0;
int framebuffer_height = 0;

// The copy's texture and the size of its storage.
GLuint texture = 0;
int texture_width = 0;
int texture_height = 0;

// The frame in progress: its size, and whether it went to the framebuffer object.
int drawn_width = 0;
int drawn_height = 0;
bool drawn_off = false;

bool framebuffers_offered() {
  if (framebuffers == offer::unknown) {
    blit_framebuffer =
        reinterpret_cast<blit_framebuffer_call>(SDL_GL_GetProcAddress("glBlitFramebufferEXT"));
    const bool offered = Framebuffer_Objects_Offered() && Has_GL_Extension(kBlitExtension) &&
                         blit_framebuffer != nullptr;
    framebuffers = offered ? offer::yes : offer::no;
  }
  return framebuffers == offer::yes;
}

void release_framebuffer() {
  Release_Framebuffer_Object(&framebuffer);
  framebuffer_width = framebuffer_height = 0;
}

// A `width` × `height` framebuffer object, bound; false when the driver refuses it.
bool make_framebuffer(int width, int height) {
  if (!Make_Framebuffer_Object(width, height, &framebuffer)) return false;
  framebuffer_width = width;
  framebuffer_height = height;
  return true;
}

// The smallest power of two no smaller than `side`.
int power_of_two(int side) {
  int power = 1;
  while (power < side) power *= 2;
  return power;
}

// The copy's texture, bound, with storage for at least `width` × `height`.
void bind_copy_texture(int width, int height) {
  if (texture == 0) glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  if (width <= texture_width && height <= texture_height) return;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const bool any_size = (version != nullptr && std::atoi(version) >= kOpenGlWithAnySizeOfTexture) ||
                        Has_GL_Extension("GL_ARB_texture_non_power_of_two");
  texture_width = any_size ? width : power_of_two(width);
  texture_height = any_size ? height : power_of_two(height);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, texture_width, texture_height, 0, GL_RGB,
               GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// The bars: the drawable around the box at (`x`, `y`), `width` × `height`. The box itself is
// about to be covered whole, and at 3840 × 2160 clearing it too would write 6 million pixels a
// frame for nothing.
void clear_around_box(int x, int y, int width, int height) {
  const SDL_Surface* drawable = SDL_GetVideoSurface();
  if (drawable == nullptr) return;
  const int right = x + width;
  const int top = y + height;
  const struct {
    int x, y, width, height;
  } bars[] = {{0, 0, x, drawable->h},
              {right, 0, drawable->w - right, drawable->h},
              {x, 0, width, y},
              {x, top, width, drawable->h - top}};
  glPushAttrib(GL_SCISSOR_BIT | GL_ENABLE_BIT);
  glEnable(GL_SCISSOR_TEST);
  for (const auto& bar : bars) {
    if (bar.width <= 0 || bar.height <= 0) continue;
    glScissor(bar.x, bar.y, bar.width, bar.height);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glPopAttrib();
}

// The back buffer's lower-left corner, copied into the texture and drawn over the box; what of
// that corner lies outside the box goes with the bars.
void copy_into_box(int x, int y, int width, int height) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);  // the show's state, the texture binding included
  bind_copy_texture(drawn_width, drawn_height);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, drawn_width, drawn_height);
  clear_around_box(x, y, width, height);
  glViewport(x, y, width, height);
  for (GLenum off : {GL_DEPTH_TEST, GL_BLEND, GL_LIGHTING, GL_CULL_FACE, GL_FOG, GL_ALPHA_TEST,
                     GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_COLOR_MATERIAL}) {
    glDisable(off);
  }
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  for (GLenum matrix : {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE}) {
    glMatrixMode(matrix);
    glPushMatrix();
    glLoadIdentity();
  }
  const GLfloat right = static_cast<GLfloat>(drawn_width) / texture_width;
  const GLfloat top = static_cast<GLfloat>(drawn_height) / texture_height;
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2f(-1, -1);
  glTexCoord2f(right, 0);
  glVertex2f(1, -1);
  glTexCoord2f(right, top);
  glVertex2f(1, 1);
  glTexCoord2f(0, top);
  glVertex2f(-1, 1);
  glEnd();
  for (GLenum matrix : {GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE}) {
    glMatrixMode(matrix);
    glPopMatrix();
  }
  glPopAttrib();  // and with it the matrix mode and the viewport
}

}  // namespace

bool Begin_Offscreen_Frame(int width, int height) {
  drawn_width = width;
  drawn_height = height;
  drawn_off = false;
  if (prefer_copy || !framebuffers_offered()) return false;
  if (framebuffer_width != width || framebuffer_height != height) {
    release_framebuffer();
    if (!make_framebuffer(width, height)) {
      framebuffers = offer::no;  // the back buffer from now on
      return false;
    }
  }
  Bind_Framebuffer(framebuffer.framebuffer);
  drawn_off = true;
  return true;
}

void Finish_Offscreen_Frame(int x, int y, int width, int height) {
  if (!drawn_off) {
    copy_into_box(x, y, width, height);
    return;
  }
  Bind_Framebuffer(0);
  clear_around_box(x, y, width, height);
  Bind_Framebuffer(framebuffer.framebuffer, kReadFramebuffer);
  blit_framebuffer(0, 0, drawn_width, drawn_height, x, y, x + width, y + height,
                   GL_COLOR_BUFFER_BIT, GL_LINEAR);
  Bind_Framebuffer(0, kReadFramebuffer);
  drawn_off = false;
}

void Prefer_Back_Buffer_Copy(bool prefer) {
  prefer_copy = prefer;
}

// The desktop draws its smaller frames off the drawable.
bool Set_Drawing_Buffer(int, int) {
  return false;
}

// A minimised window comes through SDL's active event.
bool Page_Hidden() {
  return false;
}
