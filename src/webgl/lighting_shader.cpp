// The one shader program, and how fixed-function state reaches it. Its vertex stage is OpenGL
// 1.1's per-vertex lighting for the default material and light model: the scene colour (global
// ambient times material ambient), then for GL_LIGHT1 and GL_LIGHT2 their ambient product plus
// max(N·L, 0) times their diffuse product, clamped to [0, 1], with the material's diffuse alpha.
// N is the normal through the inverse transpose of the model-view, not renormalised, so a scaled
// model-view lengthens it as on the desktop. L points from the vertex to a positional light, or
// along a directional one. Without lighting the current colour passes through, clamped. The
// fragment stage modulates the colour by the texture when 2D texturing is on. The matrices go in
// as one uniform array per draw, computed in C++ the way Mesa computes them; lights and switches
// are sent only when they change; attribute values a buffer does not carry are constant vertex
// attributes, sent only when they change and only when the shader reads them.
#include <webgl/webgl1.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "webgl/layer.h"

namespace webgl_layer {
namespace {

constexpr GLuint kPositionLocation = 0;  // attribute 0 is always an array, as WebGL prefers
constexpr GLuint kAttributeLocation[kAttributeCount] = {1, 2, 3};
constexpr int kLights = 2;  // GL_LIGHT1 and GL_LIGHT2
constexpr int kLogBytes = 4096;

// The default material and light model.
constexpr float kMaterialAmbient[3] = {0.2f, 0.2f, 0.2f};
constexpr float kMaterialDiffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
constexpr float kGlobalAmbient[3] = {0.2f, 0.2f, 0.2f};

// u_transform: the model-view-projection product in vec4s 0–3, then for lighting the model-view
// in 4–7 and the normal matrix's columns in 8–10.
constexpr int kTransformVectorsUnlit = 4;
constexpr int kTransformVectorsLit = 11;

const char* const kVertexShader = R"(
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec3 a_normal;
attribute vec4 a_color;
uniform vec4 u_transform[11];
uniform bool u_lighting;
uniform vec3 u_scene_color;
uniform vec4 u_light_position[2];
uniform vec3 u_light_ambient[2];
uniform vec3 u_light_diffuse[2];
uniform float u_lit_alpha;
varying vec4 v_color;
varying vec2 v_texcoord;
void main() {
  gl_Position = mat4(u_transform[0], u_transform[1], u_transform[2], u_transform[3]) * a_position;
  v_texcoord = a_texcoord;
  if (!u_lighting) {
    v_color = clamp(a_color, 0.0, 1.0);
    return;
  }
  mat4 modelview = mat4(u_transform[4], u_transform[5], u_transform[6], u_transform[7]);
  vec3 eye = (modelview * a_position).xyz;
  vec3 normal = mat3(u_transform[8].xyz, u_transform[9].xyz, u_transform[10].xyz) * a_normal;
  vec3 color = u_scene_color;
  for (int i = 0; i < 2; ++i) {
    vec3 to_light = normalize(u_light_position[i].xyz - eye * u_light_position[i].w);
    color += u_light_ambient[i] + max(dot(normal, to_light), 0.0) * u_light_diffuse[i];
  }
  v_color = vec4(clamp(color, 0.0, 1.0), u_lit_alpha);
}
)";

const char* const kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform bool u_texturing;
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texcoord;
void main() {
  gl_FragColor = u_texturing ? texture2D(u_texture, v_texcoord) * v_color : v_color;
}
)";

struct Light {
  bool on = false;
  float ambient[4] = {0, 0, 0, 1};  // GL_LIGHT1 and GL_LIGHT2 start dark
  float diffuse[4] = {0, 0, 0, 1};
  float position[4] = {0, 0, 1, 0};  // eye coordinates: directional, along +z
};
Light lights[kLights];
bool lights_changed = true;

struct Program {
  GLuint id = 0;
  GLint transform, lighting, texturing, texture, scene_color;
  GLint light_position, light_ambient, light_diffuse, lit_alpha;
};
Program program;

// What WebGL holds now, so that a draw sends only what changed.
struct Sent {
  int lighting = -1;
  int texturing = -1;
  VertexBuffer vertices;  // the buffer and layout the attribute arrays point into
  bool pointers_set = false;
  bool array_on[kAttributeCount] = {};
  float constant[kAttributeCount][kMaxAttributeSize];
  bool constant_set[kAttributeCount] = {};
};
Sent sent;
unsigned bound_buffer = 0;

int light_index(GLenum light, const char* call) {
  if (light == GL_LIGHT1) return 0;
  if (light == GL_LIGHT2) return 1;
  unsupported(call, "light", light);
}

GLuint compile(GLenum type, const char* source) {
  const GLuint shader = emscripten_glCreateShader(type);
  emscripten_glShaderSource(shader, 1, &source, nullptr);
  emscripten_glCompileShader(shader);
  GLint ok = GL_FALSE;
  emscripten_glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[kLogBytes] = "";
    emscripten_glGetShaderInfoLog(shader, kLogBytes, nullptr, log);
    std::fprintf(stderr, "GL layer: shader does not compile: %s\n", log);
    unsupported("draw", "this WebGL's shader compiler");
  }
  return shader;
}

void build_program() {
  const GLuint id = emscripten_glCreateProgram();
  emscripten_glAttachShader(id, compile(GL_VERTEX_SHADER, kVertexShader));
  emscripten_glAttachShader(id, compile(GL_FRAGMENT_SHADER, kFragmentShader));
  emscripten_glBindAttribLocation(id, kPositionLocation, "a_position");
  emscripten_glBindAttribLocation(id, kAttributeLocation[kTexCoord], "a_texcoord");
  emscripten_glBindAttribLocation(id, kAttributeLocation[kNormal], "a_normal");
  emscripten_glBindAttribLocation(id, kAttributeLocation[kColor], "a_color");
  emscripten_glLinkProgram(id);
  GLint ok = GL_FALSE;
  emscripten_glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) unsupported("draw", "this WebGL's shader linker");
  emscripten_glUseProgram(id);
  auto uniform = [id](const char* name) { return emscripten_glGetUniformLocation(id, name); };
  program = {id,
             uniform("u_transform"),
             uniform("u_lighting"),
             uniform("u_texturing"),
             uniform("u_texture"),
             uniform("u_scene_color"),
             uniform("u_light_position"),
             uniform("u_light_ambient"),
             uniform("u_light_diffuse"),
             uniform("u_lit_alpha")};
  emscripten_glUniform1i(program.texture, 0);  // texture unit 0, the only one
  emscripten_glEnableVertexAttribArray(kPositionLocation);
}

// Light products and positions in the form the shader takes, as Mesa prepares them.
void send_lights() {
  float scene[3], position[kLights][4], ambient[kLights][3], diffuse[kLights][3];
  for (int c = 0; c < 3; ++c) scene[c] = kGlobalAmbient[c] * kMaterialAmbient[c];
  for (int i = 0; i < kLights; ++i) {
    const Light& light = lights[i];
    const float* p = light.position;
    // A switched-off light: nothing to add, and a direction that cannot make a NaN.
    const float off[4] = {0, 0, 1, 0};
    float* out = position[i];
    if (!light.on) {
      std::memcpy(out, off, sizeof off);
    } else if (p[3] != 0.0f) {
      for (int c = 0; c < 3; ++c) out[c] = p[c] / p[3];
      out[3] = 1.0f;
    } else {
      const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      const float inverse = length != 0.0f ? 1.0f / length : 0.0f;
      for (int c = 0; c < 3; ++c) out[c] = p[c] * inverse;
      out[3] = 0.0f;
    }
    for (int c = 0; c < 3; ++c) {
      ambient[i][c] = light.on ? light.ambient[c] * kMaterialAmbient[c] : 0.0f;
      diffuse[i][c] = light.on ? light.diffuse[c] * kMaterialDiffuse[c] : 0.0f;
    }
  }
  emscripten_glUniform3fv(program.scene_color, 1, scene);
  emscripten_glUniform4fv(program.light_position, kLights, &position[0][0]);
  emscripten_glUniform3fv(program.light_ambient, kLights, &ambient[0][0]);
  emscripten_glUniform3fv(program.light_diffuse, kLights, &diffuse[0][0]);
  emscripten_glUniform1f(program.lit_alpha, kMaterialDiffuse[3]);
  lights_changed = false;
}

void send_transform(bool lit) {
  float block[kTransformVectorsLit * 4];
  const Matrix& mv = modelview();
  const Matrix mvp = multiply(projection(), mv);
  std::memcpy(block, mvp.data(), sizeof(float) * 16);
  if (lit) {
    std::memcpy(block + 16, mv.data(), sizeof(float) * 16);
    const std::array<float, 9> n = normal_matrix(mv);
    for (int column = 0; column < 3; ++column) {
      for (int row = 0; row < 3; ++row) block[32 + column * 4 + row] = n[column * 3 + row];
      block[32 + column * 4 + 3] = 0.0f;
    }
  }
  emscripten_glUniform4fv(program.transform, lit ? kTransformVectorsLit : kTransformVectorsUnlit,
                          block);
}

void send_switch(int& sent_value, GLint location, bool on) {
  if (sent_value == static_cast<int>(on)) return;
  emscripten_glUniform1i(location, on);
  sent_value = on;
}

void bind_buffer(unsigned buffer) {
  if (bound_buffer == buffer) return;
  emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer);
  bound_buffer = buffer;
}

bool same_layout(const VertexBuffer& a, const VertexBuffer& b) {
  if (a.buffer != b.buffer || a.stride_bytes != b.stride_bytes) return false;
  for (int i = 0; i < kAttributeCount; ++i) {
    if (a.carries[i] != b.carries[i] || (a.carries[i] && a.offset_bytes[i] != b.offset_bytes[i])) {
      return false;
    }
  }
  return true;
}

// Attribute arrays for what the buffer carries; constant values, where the shader reads them,
// for what it does not.
void send_vertices(const VertexBuffer& vb, const bool needed[kAttributeCount]) {
  if (!sent.pointers_set || !same_layout(sent.vertices, vb)) {
    bind_buffer(vb.buffer);
    emscripten_glVertexAttribPointer(kPositionLocation, kPositionSize, GL_FLOAT, GL_FALSE,
                                     vb.stride_bytes, nullptr);
    for (int a = 0; a < kAttributeCount; ++a) {
      const GLuint location = kAttributeLocation[a];
      if (vb.carries[a]) {
        const auto offset = static_cast<intptr_t>(vb.offset_bytes[a]);
        emscripten_glVertexAttribPointer(location, kAttributeSize[a], GL_FLOAT, GL_FALSE,
                                         vb.stride_bytes, reinterpret_cast<const void*>(offset));
      }
      if (sent.array_on[a] != vb.carries[a]) {
        vb.carries[a] ? emscripten_glEnableVertexAttribArray(location)
                      : emscripten_glDisableVertexAttribArray(location);
        sent.array_on[a] = vb.carries[a];
      }
    }
    sent.vertices = vb;
    sent.pointers_set = true;
  }
  const CurrentAttributes& current = current_attributes();
  for (int a = 0; a < kAttributeCount; ++a) {
    if (vb.carries[a] || !needed[a]) continue;
    const float* value = current.value[a];
    const size_t bytes = sizeof(float) * kMaxAttributeSize;
    if (sent.constant_set[a] && std::memcmp(sent.constant[a], value, bytes) == 0) continue;
    emscripten_glVertexAttrib4fv(kAttributeLocation[a], value);
    std::memcpy(sent.constant[a], value, bytes);
    sent.constant_set[a] = true;
  }
}

}  // namespace

unsigned store_vertices(unsigned buffer, const std::vector<float>& floats, bool refilled) {
  if (buffer == 0) emscripten_glGenBuffers(1, &buffer);
  bind_buffer(buffer);
  emscripten_glBufferData(GL_ARRAY_BUFFER, floats.size() * sizeof(float), floats.data(),
                          refilled ? GL_STREAM_DRAW : GL_STATIC_DRAW);
  return buffer;
}

void draw(const VertexBuffer& vertices, const std::vector<Primitive>& primitives) {
  if (program.id == 0) build_program();
  const bool lit = lighting_enabled();
  const bool textured = texturing_enabled() && bound_texture_complete();
  send_switch(sent.lighting, program.lighting, lit);
  send_switch(sent.texturing, program.texturing, textured);
  if (lit && lights_changed) send_lights();
  send_transform(lit);
  const bool needed[kAttributeCount] = {textured, lit, !lit};
  send_vertices(vertices, needed);
  for (const Primitive& p : primitives) emscripten_glDrawArrays(p.mode, p.first, p.count);
}

void enable_light(GLenum light, bool on) {
  lights[light_index(light, on ? "glEnable" : "glDisable")].on = on;
  lights_changed = true;
}

void set_light(GLenum light, GLenum pname, const GLfloat* params) {
  Light& l = lights[light_index(light, "glLightfv")];
  switch (pname) {
    case GL_AMBIENT:
      std::memcpy(l.ambient, params, sizeof l.ambient);
      break;
    case GL_DIFFUSE:
      std::memcpy(l.diffuse, params, sizeof l.diffuse);
      break;
    case GL_POSITION: {  // kept in eye coordinates, under the model-view of this moment
      const std::array<float, 4> eye = transform(modelview(), params);
      std::memcpy(l.position, eye.data(), sizeof l.position);
      break;
    }
    default:
      unsupported("glLightfv", "parameter", pname);
  }
  lights_changed = true;
}

}  // namespace webgl_layer

extern "C" void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
  webgl_layer::require_plain_call("glLightfv");
  webgl_layer::set_light(light, pname, params);
}
