// The render size: how many pixels the show is drawn with, chosen from the time frames take.
//
// A renderer in software pays for every pixel: a show drawn sharp at the size of a large screen
// can fall to half its frame rate, and a demo that stutters is worse than one a little soft. So
// the show is drawn at a render size between the output's 4:3 box and a floor of 512 × 384, and
// the picture is scaled into the box. The box, its bars and the show's timing never change; only
// the number of pixels does.
//
// The sizes form a ladder from the box down, each rung 0.85 of the one above it in each side
// (0.72 of its pixels), rounded to a 4:3 size of whole pixels, the last rung the floor. The rule:
// - down, when the frames fall behind: the median of the last 3 frames (taken at the current rung,
//   its first frame left out) is over the 40 ms budget. The controller goes down as many rungs as
//   the pixels must shrink for that median to come to 80 % of the budget, on the pessimistic guess
//   that a frame's time follows its pixels, and at least one;
// - up, one rung, when there is room: over the last 2 s at the current rung, 90 % of the frames
//   took so little that, grown by the next rung's pixels, they would still take no more than 85 %
//   of the budget;
// - against hunting, a step down within those 2 s after a step up doubles the time the
//   controller waits before it tries a step up again (at most 16 s).
// Frame times come in from outside, so the controller is a pure function of them, tested with
// tables of frame-time sequences.
#pragma once

#include <cstddef>
#include <vector>

// A render size: pixels wide and high, 4:3 but for the rounding of the output's own box.
struct Render_Size {
  int width, height;
};

inline bool operator==(const Render_Size& a, const Render_Size& b) {
  return a.width == b.width && a.height == b.height;
}

constexpr int kLeastRenderWidth = 512;  // pixels: the floor, 512 × 384
constexpr int kLeastRenderHeight = 384;
constexpr double kRenderBudgetMs = 40.0;    // a frame's share of a second at 25 frames a second
constexpr double kRungSide = 0.85;          // each rung's side against the one above it
constexpr size_t kBehindFrames = 3;         // frames whose median tells that the show falls behind
constexpr size_t kRoomFrames = 50;          // 2 s of frames that tell that there is room
constexpr double kDownAim = 0.8;            // of the budget: where a step down aims the median
constexpr double kUpAim = 0.85;             // of the budget: the most a step up may lead to
constexpr double kRoomShare = 0.9;          // of the frames in the room window that must fit
constexpr size_t kLongestRoomFrames = 400;  // 16 s: the longest wait before a step up

// The rungs for an output box of `width` × `height` pixels, the box itself first, the floor last;
// one rung only (the box) when the box is no larger than the floor.
std::vector<Render_Size> Render_Rungs(int width, int height);

class Render_Size_Control {
 public:
  // Starts at the full size of a `width` × `height` box; `adaptive` false holds it there.
  Render_Size_Control(int width, int height, bool adaptive);

  // The output's box is now `width` × `height`: when it changed, the rungs are made afresh and
  // the controller starts again at the top.
  void Set_Box(int width, int height);

  // One frame drawn at the current size took `ms` milliseconds (from its start to the end of its
  // swap, without the limiter's sleep).
  void Frame_Took(double ms);

  // The size to draw the next frame at.
  Render_Size Size() const { return rungs_[rung_]; }
  // True when that is the box itself: the frame goes straight to the drawable.
  bool Full() const { return rung_ == 0; }
  // The rung in force, 0 at the top.
  size_t Rung() const { return rung_; }

 private:
  void go_to(size_t rung);

  bool adaptive_;
  Render_Size box_;
  std::vector<Render_Size> rungs_;
  size_t rung_ = 0;
  std::vector<double> times_;         // frame times at the current rung, its first frame left out
  bool first_frame_ = true;           // the next frame is the first at this rung
  size_t room_frames_ = kRoomFrames;  // frames of room needed before a step up
  size_t frames_since_up_ = 0;        // counted since the last step up
  bool went_up_ = false;              // the last change was a step up
};
