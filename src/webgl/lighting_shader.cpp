// The one shader program and the light state it reads. Its vertex stage is OpenGL 1.1's
// per-vertex lighting for the default material and light model: the scene colour (global
// ambient times material ambient), then for GL_LIGHT1 and GL_LIGHT2 their ambient product plus
// max(N·L, 0) times their diffuse product, clamped to [0, 1], with the material's diffuse alpha.
// N is the normal through the inverse transpose of the model-view, not renormalised, so a scaled
// model-view lengthens it as on the desktop. L points from the vertex to a positional light, or
// along a directional one. Without lighting the current colour passes through, clamped. The
// fragment stage modulates the colour by the texture when 2D texturing is on. Each vertex finds
// its call's matrices and current values in a uniform array, at its instance index (batches.cpp).
// The switches (lighting, texturing, which attributes the vertices carry) pick one of a few
// programs built from the same source, so that no shader branches on a uniform; each program
// gets the lights when it is used after they changed.
#include <webgl/webgl1.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "webgl/layer.h"

namespace webgl_layer {
namespace {

constexpr int kLights = 2;  // GL_LIGHT1 and GL_LIGHT2
constexpr int kLogBytes = 4096;
// Instances (calls) a draw takes at most: enough to make draws few; more would only make every
// list longer.
constexpr int kMaxInstancesPerDraw = 256;
constexpr int kOtherUniformVectors = 16;  // vec4 uniforms: the lights, with room to spare

// The default material and light model.
constexpr float kMaterialAmbient[3] = {0.2f, 0.2f, 0.2f};
constexpr float kMaterialDiffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
constexpr float kGlobalAmbient[3] = {0.2f, 0.2f, 0.2f};

// Built with INSTANCE_VECTORS defined and, as the switches say, LIGHTING, TEXTURING and
// VERTEX_TEXCOORD, VERTEX_NORMAL, VERTEX_COLOR for the attributes the vertices carry.
const char* const kVertexShader = R"(
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec3 a_normal;
attribute vec4 a_color;
attribute float a_instance;
uniform vec4 u_instances[INSTANCE_VECTORS];
uniform vec3 u_scene_color;
uniform vec4 u_light_position[2];
uniform vec3 u_light_ambient[2];
uniform vec3 u_light_diffuse[2];
uniform float u_lit_alpha;
varying vec4 v_color;
varying vec2 v_texcoord;
void main() {
  int base = int(a_instance) * 13;
  mat4 projected = mat4(u_instances[base], u_instances[base + 1], u_instances[base + 2],
                        u_instances[base + 3]);
  gl_Position = projected * a_position;
#ifdef TEXTURING
#ifdef VERTEX_TEXCOORD
  v_texcoord = a_texcoord;
#else
  v_texcoord = u_instances[base + 10].xy;
#endif
#endif
#ifdef LIGHTING
  vec3 eye = vec3(dot(u_instances[base + 4], a_position), dot(u_instances[base + 5], a_position),
                  dot(u_instances[base + 6], a_position));
#ifdef VERTEX_NORMAL
  vec3 normal = mat3(u_instances[base + 7].xyz, u_instances[base + 8].xyz,
                     u_instances[base + 9].xyz) * a_normal;
#else
  vec3 normal = u_instances[base + 11].xyz;  // the current normal, already in eye coordinates
#endif
  vec3 to_light1 = normalize(u_light_position[0].xyz - eye * u_light_position[0].w);
  vec3 to_light2 = normalize(u_light_position[1].xyz - eye * u_light_position[1].w);
  vec3 color = u_scene_color;
  color += u_light_ambient[0] + max(dot(normal, to_light1), 0.0) * u_light_diffuse[0];
  color += u_light_ambient[1] + max(dot(normal, to_light2), 0.0) * u_light_diffuse[1];
  v_color = vec4(clamp(color, 0.0, 1.0), u_lit_alpha);
#elif defined(VERTEX_COLOR)
  v_color = clamp(a_color, 0.0, 1.0);
#else
  v_color = clamp(u_instances[base + 12], 0.0, 1.0);
#endif
}
)";

const char* const kFragmentShader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texcoord;
void main() {
#ifdef TEXTURING
  gl_FragColor = texture2D(u_texture, v_texcoord) * v_color;
#else
  gl_FragColor = v_color;
#endif
}
)";

struct Light {
  bool on = false;
  float ambient[4] = {0, 0, 0, 1};  // GL_LIGHT1 and GL_LIGHT2 start dark
  float diffuse[4] = {0, 0, 0, 1};
  float position[4] = {0, 0, 1, 0};  // eye coordinates: directional, along +z
};
Light lights[kLights];

// One program for each combination of switches, made when first needed.
struct Program {
  GLuint id = 0;
  GLint instances, scene_color, light_position, light_ambient, light_diffuse, lit_alpha;
  unsigned lights_sent = 0;  // the light state it holds, by lights_version
};
constexpr int kSwitches = 2 + kAttributeCount;  // lighting, texturing, each attribute carried
Program programs[1 << kSwitches];
int batch_instances = 0;      // instances one draw takes
unsigned lights_version = 1;  // raised by every change of a light

int light_index(GLenum light, const char* call) {
  if (light == GL_LIGHT1) return 0;
  if (light == GL_LIGHT2) return 1;
  unsupported(call, "light", light);
}

GLuint compile(GLenum type, const std::string& source) {
  const GLuint shader = emscripten_glCreateShader(type);
  const char* text = source.c_str();
  emscripten_glShaderSource(shader, 1, &text, nullptr);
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

// As many instances a draw as the vertex stage's uniform vectors hold, up to the cap.
void size_batches() {
  GLint vectors = 0;
  emscripten_glGetIntegerv(GL_MAX_VERTEX_UNIFORM_VECTORS, &vectors);
  batch_instances =
      std::min(kMaxInstancesPerDraw, (vectors - kOtherUniformVectors) / kInstanceVectors);
  if (batch_instances < 1) unsupported("draw", "vertex uniform vectors", vectors);
}

Program build_program(bool lit, bool textured, const bool carried[kAttributeCount]) {
  std::string defines =
      "#define INSTANCE_VECTORS " + std::to_string(instances_per_draw() * kInstanceVectors) + "\n";
  if (lit) defines += "#define LIGHTING\n";
  if (textured) defines += "#define TEXTURING\n";
  const char* const attribute_defines[kAttributeCount] = {
      "#define VERTEX_TEXCOORD\n", "#define VERTEX_NORMAL\n", "#define VERTEX_COLOR\n"};
  for (int a = 0; a < kAttributeCount; ++a) {
    if (carried[a]) defines += attribute_defines[a];
  }
  const GLuint id = emscripten_glCreateProgram();
  emscripten_glAttachShader(id, compile(GL_VERTEX_SHADER, defines + kVertexShader));
  emscripten_glAttachShader(id, compile(GL_FRAGMENT_SHADER, defines + kFragmentShader));
  emscripten_glBindAttribLocation(id, kPositionLocation, "a_position");
  emscripten_glBindAttribLocation(id, kAttributeLocation[kTexCoord], "a_texcoord");
  emscripten_glBindAttribLocation(id, kAttributeLocation[kNormal], "a_normal");
  emscripten_glBindAttribLocation(id, kAttributeLocation[kColor], "a_color");
  emscripten_glBindAttribLocation(id, kInstanceLocation, "a_instance");
  emscripten_glLinkProgram(id);
  GLint ok = GL_FALSE;
  emscripten_glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) unsupported("draw", "this WebGL's shader linker");
  emscripten_glUseProgram(id);
  auto uniform = [id](const char* name) { return emscripten_glGetUniformLocation(id, name); };
  emscripten_glUniform1i(uniform("u_texture"), 0);  // texture unit 0, the only one
  Program p;
  p.id = id;
  p.instances = uniform("u_instances");
  p.scene_color = uniform("u_scene_color");
  p.light_position = uniform("u_light_position");
  p.light_ambient = uniform("u_light_ambient");
  p.light_diffuse = uniform("u_light_diffuse");
  p.lit_alpha = uniform("u_lit_alpha");
  return p;
}

// Light products and positions in the form the shader takes, as Mesa prepares them.
void send_lights(Program& program) {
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
  program.lights_sent = lights_version;
}

Program* current = nullptr;

}  // namespace

int instances_per_draw() {
  if (batch_instances == 0) size_batches();
  return batch_instances;
}

void use_program(bool lit, bool textured, const bool carried[kAttributeCount]) {
  int key = (lit ? 1 : 0) | (textured ? 2 : 0);
  for (int a = 0; a < kAttributeCount; ++a) key |= carried[a] ? 4 << a : 0;
  Program& program = programs[key];
  if (program.id == 0) program = build_program(lit, textured, carried);
  if (current != &program) {
    emscripten_glUseProgram(program.id);
    current = &program;
  }
  if (lit && program.lights_sent != lights_version) send_lights(program);
}

void send_instances(const std::vector<float>& vectors, int count) {
  emscripten_glUniform4fv(current->instances, count * kInstanceVectors, vectors.data());
}

void enable_light(GLenum light, bool on) {
  lights[light_index(light, on ? "glEnable" : "glDisable")].on = on;
  ++lights_version;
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
  ++lights_version;
}

}  // namespace webgl_layer

extern "C" void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
  webgl_layer::require_plain_call("glLightfv");
  webgl_layer::flush_draws();
  webgl_layer::set_light(light, pname, params);
}
