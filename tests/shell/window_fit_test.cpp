// A window's size on a desktop with less room: as asked when it fits, else scaled down as a whole,
// keeping its shape, to the tighter side of the room.
#include <gtest/gtest.h>

#include "shell/window_fit.h"

namespace {

struct fit_case {
  const char* what;
  int width, height;            // asked for
  int room_width, room_height;  // what the desktop leaves
  int fit_width, fit_height;    // the window
  bool scaled;
};

const fit_case kCases[] = {
    {"fits: as asked", 1024, 768, 1366, 768, 1024, 768, false},
    {"fits exactly: as asked", 1366, 743, 1366, 743, 1366, 743, false},
    {"the default under a title bar: 4:3, as high as the room", 1024, 768, 1364, 743, 990, 743,
     true},
    {"the default on a 1024 x 768 screen with a frame", 1024, 768, 1022, 743, 990, 743, true},
    {"tall on a wide screen: the height decides", 800, 1200, 1920, 1080, 720, 1080, true},
    {"wide on a tall room: the width decides", 1600, 400, 800, 1000, 800, 200, true},
    {"too wide only: the width decides", 2000, 500, 1000, 1000, 1000, 250, true},
    {"too high only: the height decides", 500, 2000, 1000, 1000, 250, 1000, true},
    {"the largest size on a 1080-line screen: square", 16384, 16384, 1920, 1080, 1080, 1080, true},
    {"the screen's own size less a frame: its shape, rounded down", 1366, 768, 1364, 743, 1321, 743,
     true},
    {"a sliver keeps at least one pixel", 16384, 1, 100, 100, 100, 1, true},
};

class window_fit_test : public ::testing::TestWithParam<fit_case> {};

TEST_P(window_fit_test, KeepsTheShapeWithinTheRoom) {
  const fit_case& c = GetParam();
  const Window_Fit fit = Fit_Window(c.width, c.height, c.room_width, c.room_height);
  EXPECT_EQ(fit.width, c.fit_width) << c.what;
  EXPECT_EQ(fit.height, c.fit_height) << c.what;
  EXPECT_EQ(fit.scaled, c.scaled) << c.what;
  EXPECT_LE(fit.width, c.room_width) << c.what;
  EXPECT_LE(fit.height, c.room_height) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Sizes, window_fit_test, ::testing::ValuesIn(kCases));

}  // namespace
