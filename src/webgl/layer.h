// What the parts of the GL layer tell each other. The layer gives the show the OpenGL 1.1 and GLU
// calls it makes, with desktop semantics, over one WebGL context: the matrix stacks and the light
// and texture state live here in C++, and every draw becomes one WebGL draw call with that state
// as uniforms. Each part keeps its own state; this header names what another part needs of it.
// Anything outside the subset stops the program with a message instead of doing something else.
#pragma once

#include <GL/gl.h>

#include <array>
#include <vector>

namespace webgl_layer {

// A 4 × 4 matrix, column-major like OpenGL's own.
using Matrix = std::array<float, 16>;

// --- state.cpp --------------------------------------------------------------------------------
// Stops the program: the call is outside the subset the layer implements.
[[noreturn]] void unsupported(const char* call, const char* what, unsigned value = 0);
// --- vertices.cpp: checks at the top of a call ----------------------------------------------
// Calls that may not stand between glBegin and glEnd (queries and name allocation: these run at
// once even while a list is being compiled).
void require_outside_begin(const char* call);
// Calls that may not stand between glBegin and glEnd, nor be compiled into a display list.
void require_plain_call(const char* call);
bool lighting_enabled();
bool texturing_enabled();

// --- matrices.cpp -----------------------------------------------------------------------------
const Matrix& modelview();
const Matrix& projection();
// The product of two matrices the way Mesa multiplies them, in single precision.
Matrix multiply(const Matrix& a, const Matrix& b);
// A point transformed by a matrix, as glLightfv(GL_POSITION) transforms it.
std::array<float, 4> transform(const Matrix& m, const float point[4]);
// The inverse transpose of the upper 3 × 3 of a matrix, column-major: what normals go through.
std::array<float, 9> normal_matrix(const Matrix& m);

// --- vertices.cpp -----------------------------------------------------------------------------
// The attributes a vertex may carry besides its position, in the order they are stored.
enum Attribute { kTexCoord, kNormal, kColor, kAttributeCount };
constexpr int kAttributeSize[kAttributeCount] = {2, 3, 4};  // floats
constexpr int kPositionSize = 3;                            // floats
constexpr int kMaxAttributeSize = 4;                        // floats

// Current values of the attributes: what a vertex takes when it does not carry its own.
struct CurrentAttributes {
  float value[kAttributeCount][kMaxAttributeSize];
};
const CurrentAttributes& current_attributes();

// --- lighting_shader.cpp ----------------------------------------------------------------------
// Vertices in one WebGL buffer: interleaved floats, the position first, then whichever
// attributes the vertices carry; the others come from the current values.
struct VertexBuffer {
  unsigned buffer = 0;   // WebGL buffer name
  int stride_bytes = 0;  // bytes from one vertex to the next
  bool carries[kAttributeCount] = {};
  int offset_bytes[kAttributeCount] = {};
};
// One primitive drawn from a buffer.
struct Primitive {
  GLenum mode;
  int first;  // vertices
  int count;
};
// Puts vertex floats into a WebGL buffer, made when `buffer` is 0; returns the buffer. A buffer
// refilled on every use (immediate mode) says so with `refilled`.
unsigned store_vertices(unsigned buffer, const std::vector<float>& floats, bool refilled);
// Draws with the current matrices, switches, lights, texture and attribute values.
void draw(const VertexBuffer& vertices, const std::vector<Primitive>& primitives);
void enable_light(GLenum light, bool on);
void set_light(GLenum light, GLenum pname, const GLfloat* params);

// --- texture.cpp ------------------------------------------------------------------------------
// Whether the bound texture has an image; without one texturing is off, as on the desktop.
bool bound_texture_complete();

}  // namespace webgl_layer
