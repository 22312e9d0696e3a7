// One frame of the demo, from the buffer clear to the end test.
#include "programs/frame_loop.h"

#include <cstdio>
#include <iostream>

#include "platform/platform.h"
#include "shell/frame.h"
#include "shell/output.h"
#include "shell/render_target.h"
#include "shell/shell.h"
#include "show/intro.h"

namespace {

// The control starts at the output's letterboxed box and adapts its size to frame times unless
// `full_detail` is set.
Render_Size_Control box_control(bool full_detail) {
  const Output_Box box = Letterbox(Output_Width(), Output_Height());
  return Render_Size_Control(box.width, box.height, !full_detail);
}

}  // namespace

Frame_Loop::Frame_Loop(bool full_detail)
    : limiter(),
      progress_stamp(demo_clock.Ticks()),
      frames(0),
      render_size(box_control(full_detail)) {}

void Frame_Loop::Frame(intro& show) {
  // Read before drawing, so the time passed to Frame_Took covers drawing, events and the swap but
  // not the limiter's sleep.
  const Uint32 start = demo_clock.Ticks();
  const bool seen = Picture_Seen();
  if (seen) {
    const Output_Box box = Letterbox(Output_Width(), Output_Height());
    // The box is taken again each frame, so a resized window changes the render size on the next
    // drawn frame.
    render_size.Set_Box(box.width, box.height);
    Begin_Render(render_size.Size());
    draw_frame(show);
    Finish_Render();
  }
  // Events run even while nothing is drawn, so the user can still leave a hidden show.
  Events();
  if (seen) {
    SDL_GL_SwapBuffers();
    render_size.Frame_Took(static_cast<Sint32>(demo_clock.Ticks() - start));
  }
  limiter.Limit();

  if (demo_clock.Ticks() - progress_stamp > kProgressPeriodMs) {
    std::cout << "FPS: " << frames << "\n";
    frames = 0;
    progress_stamp = demo_clock.Ticks();
    std::printf("Seconds: %d\n", static_cast<int>(demo_clock.Ticks() / 1000));
    std::fflush(stdout);  // a pipe sees each pair at once
  }
  // Counted after the report, so this frame belongs to the next period's count.
  if (seen) ++frames;

  // Read after the limiter's sleep, so the end test sees the time at which the next frame would
  // start.
  if (demo_clock.Ticks() - show.start_ticks > kShowLengthMs) running = false;
}
