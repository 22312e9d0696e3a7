// The largest 4:3 box centred in a drawable, for the sizes people show the demo at and the edges
// of the arithmetic.
#include <gtest/gtest.h>

#include "shell/output.h"

namespace {

// Each case pairs a drawable size with the exact box Letterbox must return; `what` is printed
// beside any failing field.
struct letterbox_case {
  const char* what;
  int width, height;
  Output_Box box;
};

// Worked row: at 1920 × 1080 the height decides, the box is 1080 × 4 / 3 = 1440 wide, and the 480
// spare columns split 240 and 240. At 1027 × 768 the 3 spare columns put 1 on the left, so the odd
// one falls right. At 1023 × 768 the width decides: 1023 × 3 / 4 = 767.25, which becomes 767.
const letterbox_case kCases[] = {
    {"the default window: all of it", 1024, 768, {0, 0, 1024, 768}},
    {"a larger 4:3 size: all of it", 2048, 1536, {0, 0, 2048, 1536}},
    {"1080 lines: bars of 240 columns each side", 1920, 1080, {240, 0, 1440, 1080}},
    {"2160 lines of 4:3: all of it", 2880, 2160, {0, 0, 2880, 2160}},
    {"a 16:10 screen: bars left and right", 1680, 1050, {140, 0, 1400, 1050}},
    {"a 5:4 screen: bars above and below", 1280, 1024, {0, 32, 1280, 960}},
    {"a tall window: bars above and below", 600, 1000, {0, 275, 600, 450}},
    {"an odd spare column goes right", 1025, 768, {0, 0, 1024, 768}},
    {"a spare of three columns: one left, two right", 1027, 768, {1, 0, 1024, 768}},
    {"a height not divisible by 3: the width rounds down", 1366, 768, {171, 0, 1024, 768}},
    {"720 lines", 1280, 720, {160, 0, 960, 720}},
    {"a width not divisible by 4: the height rounds down", 1023, 768, {0, 0, 1023, 767}},
    {"one pixel", 1, 1, {0, 0, 1, 0}},
};

class letterbox_test : public ::testing::TestWithParam<letterbox_case> {};

TEST_P(letterbox_test, IsTheLargestCentredFourByThreeBox) {
  const letterbox_case& c = GetParam();
  const Output_Box box = Letterbox(c.width, c.height);
  EXPECT_EQ(box.x, c.box.x) << c.what;
  EXPECT_EQ(box.y, c.box.y) << c.what;
  EXPECT_EQ(box.width, c.box.width) << c.what;
  EXPECT_EQ(box.height, c.box.height) << c.what;
  // Inside the drawable, centred to the pixel.
  EXPECT_LE(box.x + box.width, c.width);
  EXPECT_LE(box.y + box.height, c.height);
  // The right bar may be at most one pixel wider than the left. Together with the exact x this
  // pins where an odd spare pixel goes.
  EXPECT_LE(c.width - box.width - 2 * box.x, 1);
  EXPECT_LE(c.height - box.height - 2 * box.y, 1);
}

// Gives one test per row of kCases.
INSTANTIATE_TEST_SUITE_P(Sizes, letterbox_test, ::testing::ValuesIn(kCases));

}  // namespace
