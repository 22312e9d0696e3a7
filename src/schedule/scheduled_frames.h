// Running the show on a schedule: every frame of a frame_schedule, each drawn at exactly its show
// time, however long it takes to draw. The capture records frames this way, and the browser's
// test mode draws the same frames in the page.
#pragma once

#include <functional>

#include "schedule/frame_schedule.h"

class intro;

// What is done with frame n once it is drawn, while the back buffer holds it: false stops the run.
using scheduled_frame = std::function<bool(int frame)>;

enum class scheduled_end {
  done,     // every frame was drawn
  left,     // the user closed the window or pressed Escape before the last frame
  stopped,  // `on_frame` stopped the run
};

// Draws frames 0 … schedule.frames_to_draw() − 1 of `show` at their show times, calls `on_frame`
// with each, and takes the user's input and swaps the buffers after it, as the live frame does.
scheduled_end run_scheduled_frames(intro& show, const frame_schedule& schedule,
                                   const scheduled_frame& on_frame);
