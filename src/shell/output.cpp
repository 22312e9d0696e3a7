// The output's size and the viewport of its letterbox.
#include "shell/output.h"

#include <SDL/SDL_opengl.h>

namespace {

Output_Box drawable{0, 0, 0, 0};  // the whole drawable
Output_Box viewport{0, 0, 0, 0};  // the GL viewport in force

}  // namespace

Output_Box Letterbox(int width, int height) {
  // Wider than 4:3 (or exactly 4:3): the full height, bars left and right; else the full width.
  if (static_cast<long long>(width) * kAspectHeight >=
      static_cast<long long>(height) * kAspectWidth) {
    const int box_width = height * kAspectWidth / kAspectHeight;
    return {(width - box_width) / 2, 0, box_width, height};
  }
  const int box_height = width * kAspectHeight / kAspectWidth;
  return {0, (height - box_height) / 2, width, box_height};
}

void Output_Opened(int width, int height) {
  drawable = {0, 0, width, height};
  viewport = drawable;  // what a new context starts with
  Set_Output_Size(width, height);
}

void Set_Output_Size(int width, int height) {
  drawable = {0, 0, width, height};
  const Output_Box box = Letterbox(width, height);
  if (box == viewport) return;
  glViewport(box.x, box.y, box.width, box.height);
  viewport = box;
}

int Output_Width() {
  return drawable.width;
}

int Output_Height() {
  return drawable.height;
}
