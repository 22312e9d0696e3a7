// Running the show frame by frame for the capture.
#include "capture/capture_loop.h"
#include "capture/interruption.h"

#include <vector>

#include "capture/back_buffer.h"
#include "capture/capture_clock.h"
#include "shell/frame.h"
#include "shell/shell.h"
#include "show/intro.h"

bool capture_frames(intro& show, const frame_schedule& schedule, frame_sink& sink,
                    progress_bar& progress, std::string* error) {
  std::vector<Uint8> frame;
  const int frames = schedule.frames_to_draw();
  for (int n = 0; n < frames; ++n) {
    // Each frame sees the clock at the show's start plus its scheduled offset, whatever real time
    // has passed.
    set_capture_ticks(show.start_ticks + static_cast<Uint32>(schedule.offset(n)));
    draw_frame(show);
    if (schedule.kept(n)) {
      // Read before the swap below, while the back buffer still holds this frame.
      read_back_buffer(&frame);
      if (!sink.write_frame(frame, error)) return false;
    }
    Events();
    // A stop during the last frame is ignored, because by then every kept frame has been written.
    if ((!running || interrupted()) && n + 1 < frames) {
      *error = "interrupted; nothing was written";
      return false;
    }
    SDL_GL_SwapBuffers();
    progress.update(n + 1);
  }
  return true;
}
