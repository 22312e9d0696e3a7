// Vertices: the current attributes, glBegin/glEnd and display lists. A vertex takes the current
// texture coordinate, normal and colour unless it was given its own. Outside a list, glBegin and
// glEnd collect vertices with every attribute and draw them at glEnd. A list is compiled once into
// a WebGL buffer that holds only what the list itself set (the panel: texture coordinates and
// positions; the particle quad: positions alone); glCallList draws from it (batches.cpp), and the
// attributes the list left out come from the current values at the time of the call. As on the
// desktop, compiling changes no current value, and calling a list leaves behind the last values
// that it set.
#include <unordered_map>

#include "webgl/layer.h"

namespace webgl_layer {
namespace {

constexpr int kFloatsPerVertex = kPositionSize + 2 + 3 + 4;  // position and every attribute

// GL's initial values: texture coordinate (0, 0), normal (0, 0, 1), colour white.
CurrentAttributes current = {{{0, 0, 0, 0}, {0, 0, 1, 0}, {1, 1, 1, 1}}};

// What glBegin/glEnd, and a list being compiled, collect.
struct Recording {
  bool compiling = false;  // between glNewList and glEndList
  GLuint list = 0;
  bool in_begin = false;  // between glBegin and glEnd
  GLenum mode = 0;
  int first = 0;              // first vertex of the open primitive
  std::vector<float> floats;  // kFloatsPerVertex a vertex
  std::vector<Primitive> primitives;
  // While compiling: the values the list sets, which it set, and which of its vertices took the
  // caller's value instead.
  CurrentAttributes values;
  bool sets[kAttributeCount];
  bool inherits[kAttributeCount];
};
Recording rec;

struct List {
  Geometry geometry;
  bool sets[kAttributeCount] = {};
  CurrentAttributes final_values;  // what the list leaves current
};
std::unordered_map<GLuint, List> lists;
GLuint next_list = 1;
Geometry immediate;  // refilled by every glBegin/glEnd outside a list

int vertex_count() {
  return static_cast<int>(rec.floats.size()) / kFloatsPerVertex;
}

void set_attribute(Attribute a, float v0, float v1, float v2, float v3, const char* call) {
  float* target = current.value[a];
  if (rec.compiling) {
    // One buffer per list cannot hold vertices that take the caller's value and, after them,
    // vertices with the list's own: the show never mixes them.
    if (!rec.sets[a] && rec.inherits[a]) {
      unsupported(call, "value set in a list after its vertices");
    }
    rec.sets[a] = true;
    target = rec.values.value[a];
  }
  target[0] = v0;
  target[1] = v1;
  target[2] = v2;
  target[3] = v3;
}

// The position, then whichever attributes `carried` marks, for every vertex recorded.
std::vector<float> pack(const bool carried[kAttributeCount]) {
  constexpr int kOffset[kAttributeCount] = {3, 5, 8};  // in a recorded vertex
  std::vector<float> out;
  for (size_t v = 0; v < rec.floats.size(); v += kFloatsPerVertex) {
    const float* in = &rec.floats[v];
    out.insert(out.end(), in, in + kPositionSize);
    for (int a = 0; a < kAttributeCount; ++a) {
      if (carried[a]) out.insert(out.end(), in + kOffset[a], in + kOffset[a] + kAttributeSize[a]);
    }
  }
  return out;
}

}  // namespace

const CurrentAttributes& current_attributes() {
  return current;
}

void require_outside_begin(const char* call) {
  if (rec.in_begin) unsupported(call, "call between glBegin and glEnd");
}

void require_plain_call(const char* call) {
  require_outside_begin(call);
  if (rec.compiling) unsupported(call, "call inside a display list", rec.list);
}

}  // namespace webgl_layer

namespace wl = webgl_layer;
using wl::rec;
using wl::unsupported;

extern "C" {

void glTexCoord2d(GLdouble s, GLdouble t) {
  wl::set_attribute(wl::kTexCoord, static_cast<float>(s), static_cast<float>(t), 0, 1,
                    "glTexCoord2d");
}

void glNormal3f(GLfloat x, GLfloat y, GLfloat z) {
  wl::set_attribute(wl::kNormal, x, y, z, 0, "glNormal3f");
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  wl::set_attribute(wl::kColor, red, green, blue, alpha, "glColor4f");
}

void glBegin(GLenum mode) {
  wl::require_outside_begin("glBegin");
  if (mode != GL_TRIANGLE_STRIP) unsupported("glBegin", "primitive", mode);
  if (!rec.compiling) {
    rec.floats.clear();
    rec.primitives.clear();
  }
  rec.in_begin = true;
  rec.mode = mode;
  rec.first = wl::vertex_count();
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  if (!rec.in_begin) unsupported("glVertex3f", "vertex outside glBegin and glEnd");
  rec.floats.insert(rec.floats.end(), {x, y, z});
  for (int a = 0; a < wl::kAttributeCount; ++a) {
    const bool own = rec.compiling && rec.sets[a];
    if (rec.compiling && !own) rec.inherits[a] = true;  // filled in at the call
    const float* value = own ? rec.values.value[a] : wl::current.value[a];
    rec.floats.insert(rec.floats.end(), value, value + wl::kAttributeSize[a]);
  }
}

void glEnd() {
  if (!rec.in_begin) unsupported("glEnd", "glEnd without glBegin");
  rec.in_begin = false;
  const int count = wl::vertex_count() - rec.first;
  rec.primitives.push_back({rec.mode, rec.first, count});
  if (rec.compiling) return;
  const bool every[wl::kAttributeCount] = {true, true, true};
  wl::store_geometry(wl::immediate, wl::pack(every), every, rec.primitives, true);
  wl::draw(wl::immediate);
}

GLuint glGenLists(GLsizei range) {
  wl::require_outside_begin("glGenLists");
  if (range <= 0) return 0;
  for (GLsizei i = 0; i < range; ++i) {  // skip names a list was compiled under without asking
    if (wl::lists.count(wl::next_list + i)) {
      wl::next_list += i + 1;
      i = -1;
    }
  }
  const GLuint first = wl::next_list;
  wl::next_list += range;
  return first;
}

void glNewList(GLuint list, GLenum mode) {
  wl::require_plain_call("glNewList");
  if (mode != GL_COMPILE) unsupported("glNewList", "mode", mode);
  if (list == 0) unsupported("glNewList", "list name", list);
  rec = wl::Recording{};
  rec.compiling = true;
  rec.list = list;
}

void glEndList() {
  wl::require_outside_begin("glEndList");
  if (!rec.compiling) unsupported("glEndList", "glEndList without glNewList");
  wl::List& list = wl::lists[rec.list];
  wl::store_geometry(list.geometry, wl::pack(rec.sets), rec.sets, rec.primitives, false);
  for (int a = 0; a < wl::kAttributeCount; ++a) list.sets[a] = rec.sets[a];
  list.final_values = rec.values;
  rec = wl::Recording{};
}

void glCallList(GLuint name) {
  wl::require_plain_call("glCallList");
  const auto found = wl::lists.find(name);
  if (found == wl::lists.end()) return;  // as on the desktop: an undefined list does nothing
  const wl::List& list = found->second;
  wl::draw(list.geometry);
  for (int a = 0; a < wl::kAttributeCount; ++a) {
    if (!list.sets[a]) continue;
    for (int i = 0; i < wl::kMaxAttributeSize; ++i) {
      wl::current.value[a][i] = list.final_values.value[a][i];
    }
  }
}

}  // extern "C"
