// The frame's pixels: straight into the drawable at the box's size, else through the platform's
// way of drawing fewer of them.
#include "shell/render_target.h"

#include "platform/platform.h"
#include "shell/output.h"

namespace {

Render_Way way = Render_Way::straight;
// The drawing buffer's size as last set (the page's canvas), 0 × 0 where there is none to set.
Render_Size drawing_buffer{0, 0};

}  // namespace

void Begin_Render(const Render_Size& size) {
  const Output_Box box = Letterbox(Output_Width(), Output_Height());
  const Render_Size output{Output_Width(), Output_Height()};
  if (size == Render_Size{box.width, box.height}) {
    way = Render_Way::straight;
    // A page's canvas gets the output's size, after a smaller one or a new size on the page.
    if (!(drawing_buffer == output) && Set_Drawing_Buffer(output.width, output.height)) {
      drawing_buffer = output;
    }
    Use_Viewport(box);
    return;
  }
  const Output_Box corner{0, 0, size.width, size.height};
  if (Set_Drawing_Buffer(size.width, size.height)) {
    drawing_buffer = size;
    way = Render_Way::drawing_buffer;
  } else {
    way =
        Begin_Offscreen_Frame(size.width, size.height) ? Render_Way::framebuffer : Render_Way::copy;
  }
  Use_Viewport(corner);
}

void Finish_Render() {
  if (way != Render_Way::framebuffer && way != Render_Way::copy) return;
  const Output_Box box = Letterbox(Output_Width(), Output_Height());
  Finish_Offscreen_Frame(box.x, box.y, box.width, box.height);
}

Render_Way Current_Render_Way() {
  return way;
}
