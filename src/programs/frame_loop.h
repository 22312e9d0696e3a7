// The frame loop: one frame of the show, the input check, the swap, the limiter's sleep, the
// progress lines about once a second and the 59-second end.
#pragma once

#include <SDL/SDL.h>

#include "programs/fps_limiter.h"

class intro;

constexpr Uint32 kProgressPeriodMs = 1000;  // a progress pair after each period longer than this

class Frame_Loop {
 public:
  FPS_Limiter limiter;
  Uint32 progress_stamp;  // tick count of the last progress pair
  Sint32 frames;          // frames counted since then

  // Takes the limiter's and the progress stamp's time: call it before the show is built.
  Frame_Loop();

  // Runs one whole frame; clears `running` when the show is over or the user leaves.
  void Frame(intro& show);
};
