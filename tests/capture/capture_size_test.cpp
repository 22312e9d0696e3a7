// The capture's --size: the frames' size, 1024 × 768 unless given, and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "capture/capture_options.h"

namespace {

// One command line: the arguments handed to parse_capture_options, whether it accepts them, and
// the frame size expected when it does.
struct size_case {
  std::vector<const char*> args;
  bool ok;
  int width, height;
};

// Without --size the frames are 1024 × 768. The option may stand before or after the output and
// beside --fps. Refused: no height, a zero side, a third figure, a 20000-pixel side, and --size
// with no value after it.
const size_case kCases[] = {
    {{"frames/"}, true, 1024, 768},
    {{"--size", "1920x1080", "show.mp4"}, true, 1920, 1080},
    {{"show.mkv", "--size", "2880x2160"}, true, 2880, 2160},
    {{"--size", "1440x1080", "--fps", "50", "frames/"}, true, 1440, 1080},
    {{"--size", "1920", "frames/"}, false, 0, 0},
    {{"--size", "0x1080", "frames/"}, false, 0, 0},
    {{"--size", "1920x1080x3", "frames/"}, false, 0, 0},
    {{"--size", "20000x1080", "frames/"}, false, 0, 0},
    {{"frames/", "--size"}, false, 0, 0},
};

class capture_size_test : public ::testing::TestWithParam<size_case> {};

TEST_P(capture_size_test, GivesTheFramesSize) {
  const size_case& c = GetParam();
  capture_options parsed;
  std::string error;
  const bool ok =
      parse_capture_options(static_cast<int>(c.args.size()), c.args.data(), &parsed, &error);
  ASSERT_EQ(ok, c.ok) << error;
  // A refusal must name --size in its error; the size is checked only when accepted.
  if (!ok) {
    EXPECT_NE(error.find("--size"), std::string::npos) << error;
    return;
  }
  EXPECT_EQ(parsed.width, c.width);
  EXPECT_EQ(parsed.height, c.height);
}

INSTANTIATE_TEST_SUITE_P(Lines, capture_size_test, ::testing::ValuesIn(kCases));

}  // namespace
