// The frame-time benchmark: the show's heaviest load in one frame (1800 lit, textured panels,
// 6000 lit, blended particles, one canvas upload), drawn over and over. Two loops drive it, the
// show's blocking loop and a browser main-loop callback, so one class holds everything but the
// loop. It measures three things: how long a frame takes to send, how long until the GPU has
// drawn it (a frame followed by a wait for the GPU), and the time from one frame's start to the
// next's when frames run freely, presentation included.
#pragma once

#include <vector>

#include "scene/scene.h"

class FrameBench {
 public:
  // Opens the video mode and builds the scene; false when there is no OpenGL mode.
  bool start(const char* loop_name);
  // Draws and measures one frame; false once every measurement is done and printed.
  bool frame();

 private:
  void report() const;

  const char* loop_name_ = "";
  bool panels_ = true;
  bool particles_ = true;
  test_scene::Resources resources_;
  int frame_ = 0;
  double last_start_ms_ = 0;
  std::vector<double> sent_ms_, drawn_ms_, period_ms_;
};
