// The frames of a schedule, drawn in order: the live program's frame without the limiter and the
// progress lines, at the schedule's show times instead of the clock's.
#include "schedule/scheduled_frames.h"

#include "shell/frame.h"
#include "shell/shell.h"

scheduled_end run_scheduled_frames(intro& show, const frame_schedule& schedule,
                                   const scheduled_frame& on_frame) {
  const int frames = schedule.frames_to_draw();
  for (int n = 0; n < frames; ++n) {
    draw_frame(show, schedule.show_time(n));
    if (!on_frame(n)) return scheduled_end::stopped;
    Events();
    if (!running && n + 1 < frames) return scheduled_end::left;
    SDL_GL_SwapBuffers();
  }
  return scheduled_end::done;
}
