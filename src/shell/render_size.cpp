// The render-size ladder and its controller.
#include "shell/render_size.h"

#include <algorithm>
#include <cmath>

namespace {

double pixels(const Render_Size& size) {
  return static_cast<double>(size.width) * size.height;
}

}  // namespace

std::vector<Render_Size> Render_Rungs(int width, int height) {
  std::vector<Render_Size> rungs{{width, height}};
  if (width <= kLeastRenderWidth || height <= kLeastRenderHeight) return rungs;
  for (double side = kRungSide;; side *= kRungSide) {
    // A 4:3 size of whole pixels: a width of a multiple of 4.
    const int rung_width = static_cast<int>(std::lround(width * side / 4)) * 4;
    if (rung_width <= kLeastRenderWidth) break;
    if (rung_width < rungs.back().width) rungs.push_back({rung_width, rung_width * 3 / 4});
  }
  rungs.push_back({kLeastRenderWidth, kLeastRenderHeight});
  return rungs;
}

Render_Size_Control::Render_Size_Control(int width, int height, bool adaptive)
    : adaptive_(adaptive), box_{width, height}, rungs_(Render_Rungs(width, height)) {}

void Render_Size_Control::Set_Box(int width, int height) {
  if (box_ == Render_Size{width, height}) return;
  box_ = {width, height};
  rungs_ = Render_Rungs(width, height);
  go_to(0);
  went_up_ = false;
}

void Render_Size_Control::go_to(size_t rung) {
  rung_ = rung;
  times_.clear();
  first_frame_ = true;
}

void Render_Size_Control::Frame_Took(double ms) {
  if (!adaptive_) return;
  ++frames_since_up_;
  if (first_frame_) {  // it paid for the change of size
    first_frame_ = false;
    return;
  }
  times_.push_back(ms);
  if (times_.size() > kLongestRoomFrames) times_.erase(times_.begin());

  // Behind: the median of the last few frames over the budget.
  if (times_.size() >= kBehindFrames && rung_ + 1 < rungs_.size()) {
    std::vector<double> last(times_.end() - kBehindFrames, times_.end());
    std::nth_element(last.begin(), last.begin() + kBehindFrames / 2, last.end());
    const double median = last[kBehindFrames / 2];
    if (median > kRenderBudgetMs) {
      const double most_pixels = pixels(rungs_[rung_]) * kDownAim * kRenderBudgetMs / median;
      size_t to = rung_ + 1;
      while (to + 1 < rungs_.size() && pixels(rungs_[to]) > most_pixels) ++to;
      if (went_up_ && frames_since_up_ <= kRoomFrames) {
        room_frames_ = std::min(room_frames_ * 2, kLongestRoomFrames);  // it was hunting
      }
      went_up_ = false;
      go_to(to);
      return;
    }
  }

  // Room: most of the last frames would still fit the budget, grown by the next rung's pixels.
  if (rung_ > 0 && times_.size() >= room_frames_) {
    const double growth = pixels(rungs_[rung_ - 1]) / pixels(rungs_[rung_]);
    const auto fits = std::count_if(times_.end() - room_frames_, times_.end(), [&](double t) {
      return t * growth <= kUpAim * kRenderBudgetMs;
    });
    if (fits >= kRoomShare * room_frames_) {
      went_up_ = true;
      frames_since_up_ = 0;
      go_to(rung_ - 1);
    }
  }
}
