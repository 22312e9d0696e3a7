// The benchmark's frames and its figures. Frames first warm up (shader compilation, first
// uploads), then run with a wait for the GPU after each (the frame's full cost), then run
// freely, as the show does (frame period). Figures are medians with the extremes beside them.
#include "scene/bench.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <cstdio>

#include "scene/platform.h"

namespace {

constexpr int kColourBits = 32;
constexpr int kWarmUpFrames = 5;
constexpr int kMeasuredFrames = 30;  // in each of the two measured phases

struct Summary {
  double median, low, high;  // ms
};

Summary summarise(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return {samples[samples.size() / 2], samples.front(), samples.back()};
}

}  // namespace

bool FrameBench::start(const char* loop_name) {
  loop_name_ = loop_name;
  panels_ = !test_platform::has_flag("--particles-only");
  particles_ = !test_platform::has_flag("--panels-only");
  SDL_Init(SDL_INIT_VIDEO);
  if (!SDL_SetVideoMode(test_scene::kScreenWidth, test_scene::kScreenHeight, kColourBits,
                        SDL_OPENGL)) {
    std::fprintf(stderr, "no OpenGL video mode: %s\n", SDL_GetError());
    return false;
  }
  test_platform::describe_context();
  test_scene::set_up_gl();
  resources_ = test_scene::create_resources();
  return true;
}

bool FrameBench::frame() {
  const double start = test_platform::now_ms();
  test_scene::begin_frame();
  test_scene::draw_bench_frame(resources_, frame_, panels_, particles_);
  test_scene::end_frame();
  test_platform::swap_buffers();
  const double sent = test_platform::now_ms();
  const int measured = frame_ - kWarmUpFrames;
  if (measured < kMeasuredFrames) {
    test_platform::finish_gl();  // during warm-up too, so that it ends with the GPU idle
    if (measured >= 0) {
      sent_ms_.push_back(sent - start);
      drawn_ms_.push_back(test_platform::now_ms() - start);
    }
  } else if (measured > kMeasuredFrames) {
    period_ms_.push_back(start - last_start_ms_);
  }
  last_start_ms_ = start;
  ++frame_;
  if (measured < 2 * kMeasuredFrames) return true;
  report();
  return false;
}

void FrameBench::report() const {
  const Summary sent = summarise(sent_ms_), drawn = summarise(drawn_ms_),
                period = summarise(period_ms_);
  std::printf(
      "bench %s: %s; sent in %.1f ms (%.1f-%.1f), drawn in %.1f ms "
      "(%.1f-%.1f), free-running frame period %.1f ms (%.1f-%.1f), %zu+%zu frames\n",
      loop_name_,
      panels_ && particles_ ? "1800 panels + 6000 particles"
      : panels_             ? "1800 panels"
                            : "6000 particles",
      sent.median, sent.low, sent.high, drawn.median, drawn.low, drawn.high, period.median,
      period.low, period.high, drawn_ms_.size(), period_ms_.size());
}
