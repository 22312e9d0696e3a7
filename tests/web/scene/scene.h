// The test scene: the show's GL work in small parts, drawn with the very calls the show makes and
// nothing else, so that one source builds against desktop Mesa and against the browser's GL
// layer and the two pictures can be compared. The pieces are the show's: the fixed start-up
// state and projection, the 200-vertex panel strip, the particle quad, the two lights with the
// show's values, a 512 × 512 canvas uploaded as GL_RGBA and as GL_RGB, panel walls and pairs,
// and lit, additively blended particles under glScalef(0.08). Each part draws one frame.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <vector>

namespace test_scene {

constexpr int kScreenWidth = 1024;  // pixels, the show's video mode
constexpr int kScreenHeight = 768;  // pixels
constexpr int kCanvasSide = 512;    // texels

struct Resources {
  GLuint texture = 0;
  GLuint panel = 0;              // display list: the 200-vertex strip
  GLuint quad = 0;               // display list: the particle quad
  std::vector<uint32_t> canvas;  // canvas pixel words, 0x00RRGGBB plus a top byte
};

// The projection and the state that never changes, as the show sets them at start-up.
void set_up_gl();
// Clear colour, texture object, construction-time lights and the two display lists.
Resources create_resources();

// One frame's opening and closing: clear, the camera one unit back, push ... pop.
void begin_frame();
void end_frame();

// Prints glGetDoublev of both matrices, labelled, on one line each.
void print_matrices(const char* label);
// Runs the matrix calls through many angles, axes and factors and prints each result.
void exercise_matrices();

// The parts. `frame` varies the canvas and the particles from frame to frame.
void draw_wall(Resources& r, int frame, int columns, int rows, float depth);
void move_lights(int show_time_ms);
void draw_turning_pairs(Resources& r, int frame, int show_time_ms);
void draw_lit_particles(Resources& r, int frame, int per_fountain, bool depth_test_first);
void draw_unlit_particles(Resources& r, int frame, int per_fountain);
void draw_rgb_panel(Resources& r, int frame);
// Not the show's own: glBegin/glEnd outside a list, with a colour, a normal and a texture
// coordinate for every vertex, lit under a non-uniform scale and unlit.
void draw_immediate(Resources& r, int frame);

// The benchmark frame: a wall of 30 × 30 pairs (1800 panels) and four fountains of 1500
// particles (6000), one canvas upload. Either half can be left out, to see what each costs.
void draw_bench_frame(Resources& r, int frame, bool panels, bool particles);

}  // namespace test_scene
