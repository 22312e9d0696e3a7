// The model-view and projection stacks, computed the way desktop Mesa computes them, so that
// glGetDoublev hands the show the values it gets on Linux (the show culls panels with them).
// Mesa keeps matrices in single precision and builds each step in single precision: a
// translation adds to the last column in place, a scale multiplies columns, glRotatef builds its
// matrix from the sine and cosine of the angle in radians rounded to float, with exact entries for
// rotations about one axis, and multiplies it on the right; glMultMatrixd rounds its doubles to
// floats first. The products below keep Mesa's order of operations, term by term.
#include <cmath>

#include "webgl/layer.h"

namespace webgl_layer {
namespace {

constexpr int kModelviewStackDepth = 32;   // matrices; Mesa's depth for both stacks
constexpr int kProjectionStackDepth = 32;  // matrices
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerHalfTurn = 180.0;
constexpr float kDegenerateAxisLength = 1.0e-4f;  // Mesa leaves the matrix alone below this

constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

std::vector<Matrix> modelview_stack{kIdentity};
std::vector<Matrix> projection_stack{kIdentity};
std::vector<Matrix>* current_stack = &modelview_stack;

Matrix& top() {
  return current_stack->back();
}

// Element (row, column) of a column-major matrix.
float& at(Matrix& m, int row, int column) {
  return m[column * 4 + row];
}
float at(const Matrix& m, int row, int column) {
  return m[column * 4 + row];
}

}  // namespace

const Matrix& modelview() {
  return modelview_stack.back();
}

const Matrix& projection() {
  return projection_stack.back();
}

Matrix multiply(const Matrix& a, const Matrix& b) {
  Matrix product;
  for (int row = 0; row < 4; ++row) {
    const float a0 = at(a, row, 0), a1 = at(a, row, 1), a2 = at(a, row, 2), a3 = at(a, row, 3);
    for (int column = 0; column < 4; ++column) {
      at(product, row, column) = a0 * at(b, 0, column) + a1 * at(b, 1, column) +
                                 a2 * at(b, 2, column) + a3 * at(b, 3, column);
    }
  }
  return product;
}

std::array<float, 4> transform(const Matrix& m, const float p[4]) {
  std::array<float, 4> q;
  for (int row = 0; row < 4; ++row) {
    q[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row] * p[3];
  }
  return q;
}

// The cofactors of the upper 3 × 3 over its determinant: the inverse, transposed. A singular
// matrix gives zero normals, which light nothing, as Mesa's identity fallback nearly does.
std::array<float, 9> normal_matrix(const Matrix& m) {
  const float det = at(m, 0, 0) * (at(m, 1, 1) * at(m, 2, 2) - at(m, 2, 1) * at(m, 1, 2)) -
                    at(m, 0, 1) * (at(m, 1, 0) * at(m, 2, 2) - at(m, 2, 0) * at(m, 1, 2)) +
                    at(m, 0, 2) * (at(m, 1, 0) * at(m, 2, 1) - at(m, 2, 0) * at(m, 1, 1));
  std::array<float, 9> n{};
  if (det == 0.0f) return n;
  const float inv = 1.0f / det;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const int r1 = (row + 1) % 3, r2 = (row + 2) % 3;
      const int c1 = (column + 1) % 3, c2 = (column + 2) % 3;
      const float cofactor = at(m, r1, c1) * at(m, r2, c2) - at(m, r1, c2) * at(m, r2, c1);
      n[column * 3 + row] = cofactor * inv;
    }
  }
  return n;
}

}  // namespace webgl_layer

using webgl_layer::Matrix;
using webgl_layer::require_plain_call;
using webgl_layer::unsupported;
namespace wl = webgl_layer;

extern "C" {

void glMatrixMode(GLenum mode) {
  require_plain_call("glMatrixMode");
  if (mode == GL_MODELVIEW) {
    wl::current_stack = &wl::modelview_stack;
  } else if (mode == GL_PROJECTION) {
    wl::current_stack = &wl::projection_stack;
  } else {
    unsupported("glMatrixMode", "mode", mode);
  }
}

void glLoadIdentity() {
  require_plain_call("glLoadIdentity");
  wl::top() = wl::kIdentity;
}

// Desktop GL would record GL_STACK_OVERFLOW and carry on with a picture the show never meant.
void glPushMatrix() {
  require_plain_call("glPushMatrix");
  const bool modelview = wl::current_stack == &wl::modelview_stack;
  const size_t depth = modelview ? wl::kModelviewStackDepth : wl::kProjectionStackDepth;
  if (wl::current_stack->size() >= depth) unsupported("glPushMatrix", "stack overflow", depth);
  wl::current_stack->push_back(wl::top());
}

void glPopMatrix() {
  require_plain_call("glPopMatrix");
  if (wl::current_stack->size() <= 1) unsupported("glPopMatrix", "stack underflow", 1);
  wl::current_stack->pop_back();
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  require_plain_call("glTranslatef");
  Matrix& m = wl::top();
  for (int row = 0; row < 4; ++row) {
    m[12 + row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
  }
}

void glScalef(GLfloat x, GLfloat y, GLfloat z) {
  require_plain_call("glScalef");
  Matrix& m = wl::top();
  for (int row = 0; row < 4; ++row) {
    m[row] *= x;
    m[4 + row] *= y;
    m[8 + row] *= z;
  }
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  require_plain_call("glRotatef");
  // Mesa takes sinf and cosf of the angle in radians rounded to float. These are the correctly
  // rounded values; glibc's sinf and cosf are a unit in the last place off for about 3 % of
  // angles, and so is then one entry or another of Mesa's matrix.
  const double radians = static_cast<float>(angle * wl::kPi / wl::kDegreesPerHalfTurn);
  const float s = static_cast<float>(std::sin(radians));
  const float c = static_cast<float>(std::cos(radians));
  Matrix r = wl::kIdentity;
  auto set = [&r](int row, int column, float value) { wl::at(r, row, column) = value; };
  if (x == 0.0f && y == 0.0f && z != 0.0f) {  // about z alone: exact zeros and ones elsewhere
    set(0, 0, c);
    set(1, 1, c);
    set(0, 1, z < 0.0f ? s : -s);
    set(1, 0, z < 0.0f ? -s : s);
  } else if (x == 0.0f && z == 0.0f && y != 0.0f) {  // about y alone
    set(0, 0, c);
    set(2, 2, c);
    set(0, 2, y < 0.0f ? -s : s);
    set(2, 0, y < 0.0f ? s : -s);
  } else if (y == 0.0f && z == 0.0f && x != 0.0f) {  // about x alone
    set(1, 1, c);
    set(2, 2, c);
    set(1, 2, x < 0.0f ? s : -s);
    set(2, 1, x < 0.0f ? -s : s);
  } else {
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length <= wl::kDegenerateAxisLength) return;
    x /= length;
    y /= length;
    z /= length;
    const float one_c = 1.0f - c;
    set(0, 0, (one_c * (x * x)) + c);
    set(0, 1, (one_c * (x * y)) - z * s);
    set(0, 2, (one_c * (z * x)) + y * s);
    set(1, 0, (one_c * (x * y)) + z * s);
    set(1, 1, (one_c * (y * y)) + c);
    set(1, 2, (one_c * (y * z)) - x * s);
    set(2, 0, (one_c * (z * x)) - y * s);
    set(2, 1, (one_c * (y * z)) + x * s);
    set(2, 2, (one_c * (z * z)) + c);
  }
  wl::top() = wl::multiply(wl::top(), r);
}

void glMultMatrixd(const GLdouble* m) {
  require_plain_call("glMultMatrixd");
  Matrix f;
  for (int i = 0; i < 16; ++i) f[i] = static_cast<float>(m[i]);
  wl::top() = wl::multiply(wl::top(), f);
}

void glGetDoublev(GLenum pname, GLdouble* params) {
  wl::require_outside_begin("glGetDoublev");
  const Matrix* m = nullptr;
  if (pname == GL_MODELVIEW_MATRIX) {
    m = &wl::modelview();
  } else if (pname == GL_PROJECTION_MATRIX) {
    m = &wl::projection();
  } else {
    unsupported("glGetDoublev", "parameter", pname);
  }
  for (int i = 0; i < 16; ++i) params[i] = (*m)[i];
}

// GLU's own arithmetic, in double precision, handed on through glMultMatrixd.
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble z_near, GLdouble z_far) {
  const double radians = fovy / 2 * wl::kPi / wl::kDegreesPerHalfTurn;
  const double depth = z_far - z_near;
  const double sine = std::sin(radians);
  if (depth == 0 || sine == 0 || aspect == 0) return;
  const double cotangent = std::cos(radians) / sine;
  GLdouble m[16] = {};
  m[0] = cotangent / aspect;
  m[5] = cotangent;
  m[10] = -(z_far + z_near) / depth;
  m[11] = -1;
  m[14] = -2 * z_near * z_far / depth;
  glMultMatrixd(m);
}

}  // extern "C"
