// The render-size controller, fed sequences of frame times: the ladder of sizes for the boxes
// people show the demo in, where it steps down and how far, where it steps up again, and what it
// ignores. The expected sizes and frame numbers are worked out by hand from the rule in
// shell/render_size.h.
#include <gtest/gtest.h>

#include <vector>

#include "shell/render_size.h"

namespace {

// The expected ladder for a box, listed from the box itself down to the last rung.
struct rungs_case {
  const char* what;
  int width, height;
  std::vector<Render_Size> rungs;
};

// Every ladder that starts above 512 × 384 ends there. Below the top, each rung is 4:3 with a
// width that is a multiple of 4 (872 × 3 / 4 = 654). A box at or under the floor has only its own
// rung.
const rungs_case kRungsCases[] = {
    {"the default window",
     1024,
     768,
     {{1024, 768}, {872, 654}, {740, 555}, {628, 471}, {536, 402}, {512, 384}}},
    {"a 3840 x 2160 screen's box",
     2880,
     2160,
     {{2880, 2160},
      {2448, 1836},
      {2080, 1560},
      {1768, 1326},
      {1504, 1128},
      {1276, 957},
      {1088, 816},
      {924, 693},
      {784, 588},
      {668, 501},
      {568, 426},
      {512, 384}}},
    {"a box a little larger than the floor", 640, 480, {{640, 480}, {544, 408}, {512, 384}}},
    {"the floor itself: nothing below it", 512, 384, {{512, 384}}},
    {"a box smaller than the floor: never scaled up", 400, 300, {{400, 300}}},
    {"a box of odd size keeps its own size on top",
     1023,
     767,
     {{1023, 767}, {868, 651}, {740, 555}, {628, 471}, {536, 402}, {512, 384}}},
};

class rungs_test : public ::testing::TestWithParam<rungs_case> {};

TEST_P(rungs_test, LadderFromTheBoxToTheFloor) {
  const rungs_case& c = GetParam();
  const std::vector<Render_Size> rungs = Render_Rungs(c.width, c.height);
  // The count is asserted first so the loop below cannot index past either vector.
  ASSERT_EQ(rungs.size(), c.rungs.size()) << c.what;
  for (size_t i = 0; i < rungs.size(); ++i) {
    EXPECT_EQ(rungs[i].width, c.rungs[i].width) << c.what << ", rung " << i;
    EXPECT_EQ(rungs[i].height, c.rungs[i].height) << c.what << ", rung " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Boxes, rungs_test, ::testing::ValuesIn(kRungsCases));

// `count` frames of `ms` each.
struct frames {
  int count;
  double ms;
};

// A change of size: after the frame numbered `frame` (from 1), the size is `size`.
struct change {
  int frame;
  Render_Size size;
};

struct control_case {
  const char* what;
  int width, height;
  bool adaptive;
  std::vector<frames> sequence;
  // Each frame number counts every Frame_Took call from 1 across all runs of the sequence.
  std::vector<change> changes;  // every change, in order; none: the box all along
};

// `pattern` `times` times over.
std::vector<frames> repeated(const std::vector<frames>& pattern, int times,
                             std::vector<frames> before = {}) {
  // Appends `pattern` after what `before` already holds, so `before` runs first. For example,
  // repeated({{9, 15}, {1, 30}}, 12, {{5, 60}}) gives 5 frames of 60 ms, then 120 frames.
  for (int i = 0; i < times; ++i) before.insert(before.end(), pattern.begin(), pattern.end());
  return before;
}

// Worked row: with 60 ms frames the sizes change after frames 4, 8 and 12, two rungs at a time
// (1024 → 740 → 536), then stop at the floor. Steps up come 51 frames apart (4, 55, 106). After
// the drop at 59, the next step up waits until 160, which is 101 frames.
const control_case kControlCases[] = {
    {"a machine that keeps up stays at the box", 1024, 768, true, {{500, 35}}, {}},
    {"frames of exactly the budget are not behind", 1024, 768, true, {{500, 40}}, {}},
    {"--full-detail holds the box however slow the frames", 1024, 768, false, {{200, 100}}, {}},
    {"one slow frame among fast ones is no reason to step down",
     1024,
     768,
     true,
     {{10, 20}, {1, 200}, {10, 20}, {1, 200}, {100, 20}},
     {}},
    {"two slow frames in three: down, as far as the slowness asks (the floor here)",
     1024,
     768,
     true,
     {{10, 20}, {2, 200}, {40, 20}},
     {{12, {512, 384}}}},
    {"the first frame is left out; 60 ms frames go down two rungs at a time, to the floor",
     1024,
     768,
     true,
     {{40, 60}},
     {{4, {740, 555}}, {8, {536, 402}}, {12, {512, 384}}}},
    {"a 4K screen's box at 100 ms: straight to the rung with 0.32 of its pixels, where 30 ms "
     "frames hold it",
     2880,
     2160,
     true,
     {{4, 100}, {100, 30}},
     {{4, {1504, 1128}}}},
    {"room: 2 s of fast frames climb one rung at a time back to the box",
     1024,
     768,
     true,
     {{4, 60}, {200, 15}},
     {{4, {740, 555}}, {55, {872, 654}}, {106, {1024, 768}}}},
    {"no room: frames that the next rung would push past 85 % of the budget stay",
     1024,
     768,
     true,
     {{4, 60}, {300, 26}},
     {{4, {740, 555}}}},
    {"one slow frame in ten still leaves room (90 % fit)",
     1024,
     768,
     true,
     repeated({{9, 15}, {1, 30}}, 12, {{5, 60}}),
     {{4, {740, 555}}, {55, {872, 654}}, {106, {1024, 768}}}},
    {"one slow frame in five leaves none",
     1024,
     768,
     true,
     repeated({{4, 15}, {1, 30}}, 30, {{5, 60}}),
     {{4, {740, 555}}}},
    {"a step down right after a step up doubles the wait before the next step up",
     1024,
     768,
     true,
     {{4, 60}, {51, 15}, {4, 60}, {150, 15}},
     {{4, {740, 555}}, {55, {872, 654}}, {59, {628, 471}}, {160, {740, 555}}}},
    {"at the floor there is nowhere further down", 640, 480, true, {{30, 100}}, {{4, {512, 384}}}},
};

class control_test : public ::testing::TestWithParam<control_case> {};

TEST_P(control_test, SizesFollowTheFrameTimes) {
  const control_case& c = GetParam();
  // Whatever `adaptive` is, the control starts at the full box.
  Render_Size_Control control(c.width, c.height, c.adaptive);
  EXPECT_EQ(control.Size(), (Render_Size{c.width, c.height})) << c.what << ": the start";
  EXPECT_TRUE(control.Full()) << c.what;
  std::vector<change> seen;
  int frame = 0;
  for (const frames& run : c.sequence) {
    for (int i = 0; i < run.count; ++i) {
      const Render_Size before = control.Size();
      // Size is read before and after each call, so a change is charged to the frame that caused
      // it.
      control.Frame_Took(run.ms);
      ++frame;
      if (!(control.Size() == before)) seen.push_back({frame, control.Size()});
    }
  }
  // The number of changes is asserted first, so a missing or extra change fails before any
  // pairwise comparison.
  ASSERT_EQ(seen.size(), c.changes.size()) << c.what;
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].frame, c.changes[i].frame) << c.what << ", change " << i;
    EXPECT_EQ(seen[i].size.width, c.changes[i].size.width) << c.what << ", change " << i;
    EXPECT_EQ(seen[i].size.height, c.changes[i].size.height) << c.what << ", change " << i;
  }
  // At the end, Full must agree with the size being exactly the box.
  EXPECT_EQ(control.Full(), control.Size() == (Render_Size{c.width, c.height})) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Sequences, control_test, ::testing::ValuesIn(kControlCases));

TEST(render_size_control, ANewBoxStartsAgainAtTheTop) {
  Render_Size_Control control(1024, 768, true);
  for (int i = 0; i < 4; ++i) control.Frame_Took(60);
  ASSERT_EQ(control.Size(), (Render_Size{740, 555}));
  // Passing the box the control already has keeps the lowered size and does not restart at the
  // top.
  control.Set_Box(1024, 768);  // the same box: nothing changes
  EXPECT_EQ(control.Size(), (Render_Size{740, 555}));
  control.Set_Box(1440, 1080);
  EXPECT_EQ(control.Size(), (Render_Size{1440, 1080}));
  EXPECT_TRUE(control.Full());
  // And the first frame at the new box is left out, as after any change.
  for (int i = 0; i < 3; ++i) control.Frame_Took(60);
  EXPECT_EQ(control.Size(), (Render_Size{1440, 1080}));
  control.Frame_Took(60);
  EXPECT_EQ(control.Size(), (Render_Size{1040, 780}));
}

}  // namespace
