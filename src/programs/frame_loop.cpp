// One frame of the demo, from the buffer clear to the end test.
#include "programs/frame_loop.h"

#include <cstdio>
#include <iostream>

#include "platform/platform.h"
#include "shell/frame.h"
#include "shell/shell.h"
#include "show/intro.h"

Frame_Loop::Frame_Loop() : limiter(), progress_stamp(demo_clock.Ticks()), frames(0) {}

void Frame_Loop::Frame(intro& show) {
  draw_frame(show);
  Events();
  SDL_GL_SwapBuffers();
  limiter.Limit();

  if (demo_clock.Ticks() - progress_stamp > kProgressPeriodMs) {
    std::cout << "FPS: " << frames << "\n";
    frames = 0;
    progress_stamp = demo_clock.Ticks();
    std::printf("Seconds: %d\n", static_cast<int>(demo_clock.Ticks() / 1000));
    std::fflush(stdout);  // a pipe sees each pair at once
  }
  ++frames;

  if (demo_clock.Ticks() - show.start_ticks > kShowLengthMs) running = false;
}
