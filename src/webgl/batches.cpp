// Batches: many glCallList calls, one WebGL draw. In the browser's software WebGL every draw costs
// tens of microseconds whatever it draws, and so does every instance of an instanced draw; the
// show calls the panel 1800 times a frame and the particle quad 6000 times. So a list's vertices
// are stored once for every instance a draw can take: its strips joined into one strip by
// repeated vertices (the triangles between copies have no area and draw nothing), each copy's
// vertices marked with their instance index. A call is not drawn at once: its instance vectors
// (the model-view-projection product, the model-view and the normal matrix, computed in C++ as
// Mesa computes them, and the current texture coordinate, normal and colour) join a batch, and
// calls of the same list that follow join it too. The batch is drawn, its instances in call
// order, before anything that would change its picture: a switch, a light, a texture upload or
// binding, a clear, another list, the end of the frame (SDL_GL_SwapBuffers, glFlush), or when it
// is full. Matrix calls need no such care, since every call keeps its own matrices.
#include <SDL/SDL.h>
#include <emscripten.h>
#include <webgl/webgl1.h>

#include <cstring>

#include "webgl/layer.h"

namespace webgl_layer {
namespace {

constexpr int kVectorFloats = 4;
constexpr int kProjectedVector = 0;
constexpr int kModelviewRowVector = 4;
constexpr int kNormalMatrixVector = 7;

struct Batch {
  const Geometry* geometry = nullptr;
  bool lit = false;
  bool textured = false;
  int instances = 0;
  std::vector<float> vectors;  // kInstanceVectors vec4 an instance
};
Batch batch;

unsigned bound_buffer = 0;
Geometry pointed_at;  // the geometry the attribute pointers were last set for
bool pointers_set = false;

void bind_buffer(unsigned buffer) {
  if (bound_buffer == buffer) return;
  emscripten_glBindBuffer(GL_ARRAY_BUFFER, buffer);
  bound_buffer = buffer;
}

int floats_per_vertex(const bool carries[kAttributeCount]) {
  int n = kPositionSize;
  for (int a = 0; a < kAttributeCount; ++a) n += carries[a] ? kAttributeSize[a] : 0;
  return n;
}

void point_at(const Geometry& g) {
  if (pointers_set && pointed_at.buffer == g.buffer && pointed_at.stride_bytes == g.stride_bytes &&
      std::memcmp(pointed_at.carries, g.carries, sizeof g.carries) == 0) {
    return;
  }
  bind_buffer(g.buffer);
  auto point = [&g](GLuint location, int floats, int offset_floats) {
    const auto offset = static_cast<intptr_t>(offset_floats * sizeof(float));
    emscripten_glVertexAttribPointer(location, floats, GL_FLOAT, GL_FALSE, g.stride_bytes,
                                     reinterpret_cast<const void*>(offset));
  };
  point(kPositionLocation, kPositionSize, 0);
  int offset = kPositionSize;
  for (int a = 0; a < kAttributeCount; ++a) {
    if (g.carries[a]) {
      point(kAttributeLocation[a], kAttributeSize[a], offset);
      emscripten_glEnableVertexAttribArray(kAttributeLocation[a]);
      offset += kAttributeSize[a];
    } else {
      emscripten_glDisableVertexAttribArray(kAttributeLocation[a]);  // the shader reads uniforms
    }
  }
  point(kInstanceLocation, 1, offset);
  if (!pointers_set) {
    emscripten_glEnableVertexAttribArray(kPositionLocation);
    emscripten_glEnableVertexAttribArray(kInstanceLocation);
  }
  pointed_at = g;
  pointers_set = true;
}

// The instance vectors of one call, from the matrices and current values of this moment.
void append_instance(bool lit, const bool carries[kAttributeCount]) {
  const size_t at = batch.vectors.size();
  batch.vectors.resize(at + kInstanceVectors * kVectorFloats);
  float* out = &batch.vectors[at];
  const Matrix& mv = modelview();
  const Matrix projected = multiply(projection(), mv);
  std::memcpy(out + kProjectedVector * kVectorFloats, projected.data(), sizeof(float) * 16);
  if (lit) {  // the shader reads the model-view only when lighting
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 4; ++column) {
        out[(kModelviewRowVector + row) * kVectorFloats + column] = mv[column * 4 + row];
      }
    }
  }
  const CurrentAttributes& current = current_attributes();
  for (int a = 0; a < kAttributeCount; ++a) {
    std::memcpy(out + kCurrentVector[a] * kVectorFloats, current.value[a],
                sizeof(float) * kMaxAttributeSize);
  }
  if (lit) {
    const std::array<float, 9> n = normal_matrix(mv);
    if (carries[kNormal]) {  // the shader turns each vertex's normal
      for (int column = 0; column < 3; ++column) {
        std::memcpy(out + (kNormalMatrixVector + column) * kVectorFloats, &n[column * 3],
                    sizeof(float) * 3);
      }
    } else {  // one normal for the whole call: turned here
      const float* in = current.value[kNormal];
      float* eye = out + kCurrentVector[kNormal] * kVectorFloats;
      for (int row = 0; row < 3; ++row) {
        eye[row] = n[row] * in[0] + n[3 + row] * in[1] + n[6 + row] * in[2];
      }
    }
  }
}

}  // namespace

void store_geometry(Geometry& g, const std::vector<float>& floats,
                    const bool carries[kAttributeCount], const std::vector<Primitive>& primitives,
                    bool one_copy) {
  if (batch.instances > 0 && batch.geometry->buffer == g.buffer && g.buffer != 0) flush_draws();
  const int in_stride = floats_per_vertex(carries);
  const int out_stride = in_stride + 1;  // and the instance index
  g.copies = one_copy ? 1 : instances_per_draw();
  g.copy_vertices = 0;
  for (const Primitive& p : primitives) g.copy_vertices += p.count > 0 ? p.count + 2 : 0;
  std::vector<float> out;
  out.reserve(static_cast<size_t>(g.copies) * g.copy_vertices * out_stride);
  for (int copy = 0; copy < g.copies; ++copy) {
    for (const Primitive& p : primitives) {
      if (p.count == 0) continue;
      // Each strip with its first and last vertex repeated: the joins draw nothing.
      for (int i = -1; i <= p.count; ++i) {
        const int v = p.first + (i < 0 ? 0 : i < p.count ? i : p.count - 1);
        const float* in = &floats[static_cast<size_t>(v) * in_stride];
        out.insert(out.end(), in, in + in_stride);
        out.push_back(static_cast<float>(copy));
      }
    }
  }
  for (int a = 0; a < kAttributeCount; ++a) g.carries[a] = carries[a];
  g.stride_bytes = out_stride * sizeof(float);
  if (g.buffer == 0) emscripten_glGenBuffers(1, &g.buffer);
  bind_buffer(g.buffer);
  emscripten_glBufferData(GL_ARRAY_BUFFER, out.size() * sizeof(float), out.data(),
                          one_copy ? GL_STREAM_DRAW : GL_STATIC_DRAW);
  pointers_set = false;  // the layout may have changed under the same buffer
}

void draw(const Geometry& g) {
  if (g.copy_vertices == 0) return;
  if (batch.instances > 0 && batch.geometry != &g) flush_draws();
  if (batch.instances == 0) {
    batch.geometry = &g;
    // Switches, lights and texture stay as they are until the batch is drawn: changing any of
    // them draws it first.
    batch.lit = lighting_enabled();
    batch.textured = texturing_enabled() && bound_texture_complete();
  }
  append_instance(batch.lit, g.carries);
  if (++batch.instances == g.copies) flush_draws();
}

void flush_draws() {
  if (batch.instances == 0) return;
  const Geometry& g = *batch.geometry;
  use_program(batch.lit, batch.textured, g.carries);
  send_instances(batch.vectors, batch.instances);
  point_at(g);
  emscripten_glDrawArrays(GL_TRIANGLE_STRIP, 0, batch.instances * g.copy_vertices);
  batch.instances = 0;
  batch.vectors.clear();
}

}  // namespace webgl_layer

// What waits is drawn: afterwards the drawing buffer holds the frame, for a reader of its pixels.
extern "C" void glFlush() {
  webgl_layer::require_plain_call("glFlush");
  webgl_layer::flush_draws();
}

namespace {

// True when the program can give control back to the browser in the middle of a call, which a
// blocking frame loop needs (built with ASYNCIFY); a program driven by the browser's main loop
// returns to it after every frame anyway.
EM_JS(bool, can_pause, (), { return typeof Asyncify != 'undefined'; });

// Gives control to the browser until it has presented the frame just drawn. The browser shows a
// canvas only at its rendering steps, which begin with the requestAnimationFrame callbacks: the
// program resumes in a task after the step (a frame drawn inside the callback would be drawn over
// the one waiting to be shown). A hidden page has no rendering steps, so there, and when a step
// is long in coming, the program goes on after a while all the same. Module.onFramePresented,
// when the page sets it, learns of each frame shown.
EM_ASYNC_JS(void, wait_for_presentation, (int longest_wait_ms), {
  await new Promise(function(resume) {
    var waiting = true;
    var go_on = function() {
      if (!waiting) return;
      waiting = false;
      clearTimeout(too_long);
      resume();
    };
    var presented = function() {
      if (waiting && Module.onFramePresented) Module.onFramePresented();
      go_on();
    };
    var too_long = setTimeout(go_on, document.hidden ? 0 : longest_wait_ms);
    requestAnimationFrame(function() { setTimeout(presented, 0); });
  });
});

constexpr int kLongestPresentationWaitMs = 1000;  // a page hidden in the meantime has no steps

}  // namespace

// The end of a frame in the browser: what waits is drawn, then the program waits until the
// browser has presented the frame; the browser delivers keys in the meantime too. emscripten's
// own SDL_GL_SwapBuffers does nothing on the page's main thread.
extern "C" void SDL_GL_SwapBuffers() {
  webgl_layer::flush_draws();
  if (can_pause()) wait_for_presentation(kLongestPresentationWaitMs);
}
