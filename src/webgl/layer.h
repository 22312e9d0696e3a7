// What the parts of the GL layer tell each other. The layer gives the show the OpenGL 1.1 and GLU
// calls it makes, with desktop semantics, over one WebGL context: the matrix stacks and the light
// and texture state live here in C++, display lists become WebGL buffers, and consecutive calls
// of one list become one WebGL draw with their matrices as uniforms. Each part keeps its own
// state; this header names what another part needs of it. Anything outside the subset stops the
// program with a message instead of doing something else.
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
// Checks at the top of a call. Calls that may not stand between glBegin and glEnd (queries and
// name allocation, which run at once even while a list is being compiled):
void require_outside_begin(const char* call);
// Calls that may not stand between glBegin and glEnd, nor be compiled into a display list:
void require_plain_call(const char* call);

// --- lighting_shader.cpp ----------------------------------------------------------------------
// Where the shader takes its inputs: per vertex the position, the attributes the vertices carry
// and the index of the call (instance) the vertex belongs to within a draw.
constexpr GLuint kPositionLocation = 0;  // attribute 0 is always an array, as WebGL prefers
constexpr GLuint kAttributeLocation[kAttributeCount] = {1, 2, 3};
constexpr GLuint kInstanceLocation = 4;
// Per instance, in a uniform array: the model-view-projection product's four columns, the
// model-view's first three rows, the normal matrix's three columns, then the current texture
// coordinate, normal (already through the normal matrix) and colour, one vec4 each.
constexpr int kInstanceVectors = 13;
constexpr int kCurrentVector[kAttributeCount] = {10, 11, 12};
// How many instances one draw takes; known once the WebGL context exists.
int instances_per_draw();
// Makes the program current, with the switches and lights of this moment and whether the
// vertices carry each attribute.
void use_program(bool lit, bool textured, const bool carried[kAttributeCount]);
// Sends the instance vectors of `count` instances.
void send_instances(const std::vector<float>& vectors, int count);
void enable_light(GLenum light, bool on);
void set_light(GLenum light, GLenum pname, const GLfloat* params);

// --- batches.cpp ------------------------------------------------------------------------------
// One primitive: vertices [first, first + count) of what was recorded.
struct Primitive {
  GLenum mode;
  int first;
  int count;
};
// Vertices in WebGL: one list's (or one glBegin/glEnd's) strips joined into a single strip and
// repeated once for every instance a draw can take, each copy marked with its instance index.
struct Geometry {
  unsigned buffer = 0;  // WebGL buffer name
  bool carries[kAttributeCount] = {};
  int stride_bytes = 0;   // from one vertex to the next
  int copy_vertices = 0;  // one copy, joins included
  int copies = 0;
};
// Fills `geometry` (making its buffer the first time) from recorded vertices: `floats` holds each
// vertex's position and then the attributes `carries` marks. Immediate mode asks for one copy.
void store_geometry(Geometry& geometry, const std::vector<float>& floats,
                    const bool carries[kAttributeCount], const std::vector<Primitive>& primitives,
                    bool one_copy);
// Draws the geometry with the current matrices, switches, lights, texture and attribute values:
// together with the calls of the same geometry that follow, before anything else is drawn.
void draw(const Geometry& geometry);
// Draws whatever waits. Every call that changes what a draw would look like calls it first.
void flush_draws();

// --- texture.cpp ------------------------------------------------------------------------------
// Whether the bound texture has an image; without one texturing is off, as on the desktop.
bool bound_texture_complete();

}  // namespace webgl_layer
