// The conformance program: the test scene's parts, one frame each, in the order the show meets
// them, each frame's pixels handed to the test and the matrices printed on the way. Built for
// Linux against Mesa and for the browser against the GL layer; the test compares the two. With
// --wait-for-escape it then keeps drawing frames in the show's blocking loop until Escape is down,
// which shows that SDL's keyboard state and the loop work in the browser.
#include <SDL/SDL.h>

#include <cstdio>

#include "scene/platform.h"
#include "scene/scene.h"

namespace {

constexpr int kColourBits = 32;
constexpr Uint32 kFrameDelayMs = 40;  // the show's frame budget: 25 frames a second
constexpr int kWallColumns = 8;
constexpr int kWallRows = 8;
constexpr float kWallDepth = -20.0f;  // units
constexpr int kWallLightTimeMs = 5000;
constexpr int kTurningTimeMs = 19525;  // 35° into the rotation window
constexpr int kParticlesPerFountain = 300;

using test_scene::Resources;

struct Part {
  const char* name;
  void (*draw)(Resources&);
};

const Part kParts[] = {
    {"wall",
     [](Resources& r) {
       test_scene::draw_wall(r, 0, kWallColumns, kWallRows, kWallDepth);
       test_scene::move_lights(kWallLightTimeMs);
     }},
    // The same wall under the lights that the first frame moved, from a canvas uploaded anew.
    {"wall-relit",
     [](Resources& r) { test_scene::draw_wall(r, 1, kWallColumns, kWallRows, kWallDepth); }},
    {"turning", [](Resources& r) { test_scene::draw_turning_pairs(r, 2, kTurningTimeMs); }},
    {"particles",
     [](Resources& r) { test_scene::draw_lit_particles(r, 3, kParticlesPerFountain, true); }},
    {"particles-unlit",
     [](Resources& r) { test_scene::draw_unlit_particles(r, 4, kParticlesPerFountain); }},
    {"rgb-panel", [](Resources& r) { test_scene::draw_rgb_panel(r, 5); }},
    {"immediate", [](Resources& r) { test_scene::draw_immediate(r, 6); }},
};

}  // namespace

int main(int argc, char** argv) {
  test_platform::start(argc, argv);
  SDL_Init(SDL_INIT_VIDEO);
  if (!SDL_SetVideoMode(test_scene::kScreenWidth, test_scene::kScreenHeight, kColourBits,
                        SDL_OPENGL)) {
    std::fprintf(stderr, "no OpenGL video mode: %s\n", SDL_GetError());
    return 1;
  }
  test_platform::describe_context();
  test_scene::exercise_matrices();
  test_scene::set_up_gl();
  test_scene::print_matrices("start");
  Resources resources = test_scene::create_resources();

  for (const Part& part : kParts) {
    test_scene::begin_frame();
    part.draw(resources);
    test_scene::end_frame();
    test_platform::swap_buffers(part.name);
    SDL_Delay(kFrameDelayMs);
  }

  if (test_platform::has_flag("--wait-for-escape")) {
    std::printf("waiting for Escape\n");
    int frames = 0;
    bool running = true;
    SDL_Event event{};
    while (running) {
      test_scene::begin_frame();
      test_scene::draw_rgb_panel(resources, frames);
      test_scene::end_frame();
      SDL_PollEvent(&event);
      if (event.type == SDL_QUIT || test_platform::escape_down()) running = false;
      test_platform::swap_buffers();
      SDL_Delay(kFrameDelayMs);
      ++frames;
    }
    std::printf("escape after %d frames\n", frames);
  }
  test_platform::done();
  SDL_Quit();
  return 0;
}
