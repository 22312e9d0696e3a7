// The test programs' platform edge on Linux: SDL 1.2 and desktop OpenGL. Frames go to files
// NAME.rgba in the folder given as the first argument.
#include <GL/gl.h>
#include <SDL/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "scene/platform.h"
#include "scene/scene.h"

namespace test_platform {
namespace {

// Filled once by start and read by has_flag; the first argument stays in the list even when it
// names the frame folder.
std::vector<std::string> arguments;
std::string frame_folder = ".";

}  // namespace

void start(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  // The first argument is the frame folder unless it begins with "--"; e.g. "out --panels-only"
  // writes to out/, while "--panels-only" alone keeps the current folder.
  if (!arguments.empty() && arguments[0].rfind("--", 0) != 0) frame_folder = arguments[0];
}

bool has_flag(const char* flag) {
  for (const std::string& a : arguments) {
    // Flags must match exactly; "--panels" does not match "--panels-only".
    if (a == flag) return true;
  }
  return false;
}

void describe_context() {
  GLint depth_bits = 0, samples = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth_bits);
  glGetIntegerv(GL_SAMPLES, &samples);
  std::printf("context: %s, depth bits %d, samples %d\n", glGetString(GL_RENDERER), depth_bits,
              samples);
}

namespace {

void grab_frame(const char* name) {
  constexpr int kBytesPerPixel = 4;
  std::vector<unsigned char> pixels(test_scene::kScreenWidth * test_scene::kScreenHeight *
                                    kBytesPerPixel);
  // Packing alignment 1 keeps the rows tight, so the file holds exactly width × height × 4 bytes
  // with no row padding.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, test_scene::kScreenWidth, test_scene::kScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  const std::string path = frame_folder + "/" + name + ".rgba";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  // A failed open or short write is only reported, and the "frame" line below is printed all the
  // same.
  if (!f || std::fwrite(pixels.data(), 1, pixels.size(), f) != pixels.size()) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
  }
  if (f) std::fclose(f);
  std::printf("frame %s\n", name);
}

}  // namespace

void swap_buffers(const char* grab_name) {
  // The grab must come before the swap, since the back buffer's content is undefined after
  // SDL_GL_SwapBuffers.
  if (grab_name) grab_frame(grab_name);
  SDL_GL_SwapBuffers();
}

bool escape_down() {
  return SDL_GetKeyState(nullptr)[SDLK_ESCAPE] != 0;
}

void finish_gl() {
  glFinish();
}

double now_ms() {
  using Clock = std::chrono::steady_clock;
  // The steady clock's epoch is arbitrary, so only differences between two readings carry meaning.
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

void done() {
  // Flushing makes every line printed so far reach the test's pipe before the program goes on or
  // exits.
  std::fflush(stdout);
}

}  // namespace test_platform
