// Texture objects and their one image. The show gives a texture its image three ways:
// gluBuild2DMipmaps, or glTexImage2D of level 0 followed by glTexSubImage2D of the whole of it.
// GLU would upload the image as level 0 and then build smaller levels from it; with GL_LINEAR
// minification only level 0 is ever sampled, so the layer uploads level 0 alone, byte for byte
// what desktop GL receives: GL_RGBA texels of four bytes, or GL_RGB texels of three bytes (rows
// 3 × width bytes apart, alpha 1), into a texture of four components. The show re-uploads its
// canvas once or twice a frame, so an image of the same size and format goes into the texture's
// existing storage with texSubImage2D; a new size or format allocates it anew (WebGL 1 keeps an
// image in the format it was given, and takes sub-images only in that format). A minifying
// filter that would sample the missing levels stops the program at its first draw.
#include <webgl/webgl1.h>

#include <unordered_map>

#include "webgl/layer.h"

namespace webgl_layer {
namespace {

constexpr GLint kComponents = 4;  // the internal format the show asks GLU for: RGBA

struct Texture {
  GLuint webgl = 0;
  GLsizei width = 0;  // texels; 0 until an image arrives
  GLsizei height = 0;
  GLenum format = 0;                             // of the image in WebGL: GL_RGBA or GL_RGB
  GLenum min_filter = GL_NEAREST_MIPMAP_LINEAR;  // GL's initial value
};
// Name 0 is the default texture, a texture object like any other in GL 1.1.
std::unordered_map<GLuint, Texture> textures;
GLuint bound = 0;
GLuint next_name = 1;

// The bound texture object, made in WebGL and bound there on first use.
Texture& bound_texture() {
  Texture& t = textures[bound];
  if (t.webgl == 0) {
    emscripten_glGenTextures(1, &t.webgl);
    emscripten_glBindTexture(GL_TEXTURE_2D, t.webgl);
  }
  return t;
}

bool power_of_two(GLsizei n) {
  return n > 0 && (n & (n - 1)) == 0;
}

// What every upload of the show asks for: a 2D texture of four components from bytes of RGBA or
// RGB, a power of two on each side (GL 1.1 takes no other size; GLU would rescale it).
void check_image(const char* call, GLenum target, GLint components, GLsizei width, GLsizei height,
                 GLenum format, GLenum type) {
  if (target != GL_TEXTURE_2D) unsupported(call, "target", target);
  if (components != kComponents) unsupported(call, "components", components);
  if (format != GL_RGBA && format != GL_RGB) unsupported(call, "format", format);
  if (type != GL_UNSIGNED_BYTE) unsupported(call, "type", type);
  if (!power_of_two(width) || !power_of_two(height)) {
    unsupported(call, "size that is not a power of two", width);
  }
}

// Makes `data` level 0 of the bound texture.
void set_level0(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* data) {
  flush_draws();  // what waits was drawn from the old image
  Texture& t = bound_texture();
  if (t.width == width && t.height == height && t.format == format) {
    emscripten_glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, type, data);
  } else {
    emscripten_glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, type, data);
    t.width = width;
    t.height = height;
    t.format = format;
  }
}

}  // namespace

bool bound_texture_complete() {
  const Texture& t = bound_texture();
  if (t.width == 0) return false;
  if (t.min_filter != GL_LINEAR && t.min_filter != GL_NEAREST) {
    unsupported("draw", "minifying filter that samples mipmap levels", t.min_filter);
  }
  return true;
}

}  // namespace webgl_layer

namespace wl = webgl_layer;
using wl::unsupported;

extern "C" {

void glGenTextures(GLsizei n, GLuint* names) {
  wl::require_outside_begin("glGenTextures");
  for (GLsizei i = 0; i < n; ++i) {
    while (wl::textures.count(wl::next_name)) ++wl::next_name;
    names[i] = wl::next_name++;
  }
}

void glBindTexture(GLenum target, GLuint texture) {
  wl::require_plain_call("glBindTexture");
  if (target != GL_TEXTURE_2D) unsupported("glBindTexture", "target", target);
  wl::flush_draws();
  wl::bound = texture;
  emscripten_glBindTexture(GL_TEXTURE_2D, wl::bound_texture().webgl);
}

void glTexParameteri(GLenum target, GLenum pname, GLint param) {
  wl::require_plain_call("glTexParameteri");
  if (target != GL_TEXTURE_2D) unsupported("glTexParameteri", "target", target);
  if (pname != GL_TEXTURE_MIN_FILTER && pname != GL_TEXTURE_MAG_FILTER) {
    unsupported("glTexParameteri", "parameter", pname);
  }
  wl::flush_draws();
  wl::Texture& t = wl::bound_texture();
  if (pname == GL_TEXTURE_MIN_FILTER) t.min_filter = param;
  emscripten_glTexParameteri(GL_TEXTURE_2D, pname, param);
}

GLint gluBuild2DMipmaps(GLenum target, GLint components, GLsizei width, GLsizei height,
                        GLenum format, GLenum type, const void* data) {
  wl::require_plain_call("gluBuild2DMipmaps");
  wl::check_image("gluBuild2DMipmaps", target, components, width, height, format, type);
  wl::set_level0(width, height, format, type, data);
  return 0;
}

void glTexImage2D(GLenum target, GLint level, GLint components, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void* data) {
  wl::require_plain_call("glTexImage2D");
  if (level != 0) unsupported("glTexImage2D", "level", level);
  if (border != 0) unsupported("glTexImage2D", "border", border);
  wl::check_image("glTexImage2D", target, components, width, height, format, type);
  wl::set_level0(width, height, format, type, data);
}

// The whole of level 0 replaced, as the show replaces it; any other part is not supported.
void glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                     GLenum format, GLenum type, const void* data) {
  wl::require_plain_call("glTexSubImage2D");
  if (level != 0) unsupported("glTexSubImage2D", "level", level);
  const wl::Texture& t = wl::bound_texture();
  if (x != 0 || y != 0 || width != t.width || height != t.height) {
    unsupported("glTexSubImage2D", "region other than the whole image of width", width);
  }
  wl::check_image("glTexSubImage2D", target, wl::kComponents, width, height, format, type);
  wl::set_level0(width, height, format, type, data);
}

}  // extern "C"
