// The frame loop: one frame of the show at the render size the frame times call for, the input
// check, the swap, the limiter's sleep, the progress lines about once a second and the 59-second
// end. While nobody can see the picture (a minimised window, a hidden page) the frame is not drawn
// and not swapped: the loop only takes the events and keeps time, and the first frame drawn after
// is at the show time of that moment.
#pragma once

#include <SDL/SDL.h>

#include "programs/fps_limiter.h"
#include "shell/render_size.h"

class intro;

constexpr Uint32 kProgressPeriodMs = 1000;  // a progress pair after each period longer than this

class Frame_Loop {
 public:
  FPS_Limiter limiter;
  Uint32 progress_stamp;  // tick count of the last progress pair
  Sint32 frames;          // frames drawn since then
  Render_Size_Control render_size;

  // Takes the limiter's and the progress stamp's time: call it before the show is built, after
  // the display is open. `full_detail` holds the render size at the output's box.
  explicit Frame_Loop(bool full_detail = false);

  // Runs one whole frame; clears `running` when the show is over or the user leaves.
  void Frame(intro& show);
};
