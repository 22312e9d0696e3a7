// The frame's drawing steps: clear, the camera one unit back, the show inside a pushed matrix.
#include "shell/frame.h"

#include <SDL/SDL_opengl.h>

#include "show/intro.h"

namespace {

constexpr float kCameraDistance = 1.0f;  // the camera stands one unit back

}  // namespace

void draw_frame(intro& show, std::optional<Sint32> show_time, const frame_inspection& inspect) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glTranslatef(0, 0, -kCameraDistance);
  glPushMatrix();
  if (show_time) {
    show.run_at(*show_time);
  } else {
    show.run();
  }
  if (inspect) inspect();
  glPopMatrix();
}
