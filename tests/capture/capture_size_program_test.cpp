// demo_capture --size on the test's 1024 × 768 display: a 1080-line video of the letterboxed show,
// whose first frame is the first PNG frame of the same size; and a driver without framebuffer
// objects (Mesa told to hide the extension), where a larger size is one clear line and status 1
// while the window's own size still works.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "run_capture.h"
#include "support/test_pictures.h"
#include "support/video_check.h"
#include "support/work_folder.h"

namespace {

constexpr char kNoFramebufferObjects[] = "env MESA_EXTENSION_OVERRIDE=-GL_EXT_framebuffer_object ";
constexpr size_t kWideFrameBytes = size_t{1920} * 1080 * 3;

class capture_size_program : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  }
};

TEST_F(capture_size_program, AVideoOf1080LinesHoldsTheLetterboxedShow) {
  const work_folder scratch(false);
  const std::string video = scratch.path() + "/show.mp4";
  const std::vector<std::string> args = {"--size", "1920x1080", "--to", "620"};
  std::vector<std::string> video_args = args;
  video_args.push_back(video);
  const capture_run run = run_capture(video_args);
  ASSERT_EQ(run.exit_code, 0) << run.errors;

  std::vector<std::string> frame_args = args;
  frame_args.push_back(scratch.path() + "/frames/");
  ASSERT_EQ(run_capture(frame_args).exit_code, 0);
  const decoded_picture first = read_png_rgb(scratch.path() + "/frames/frame-00000.png");
  ASSERT_EQ(first.rgb.size(), kWideFrameBytes);
  expect_captured_video(
      "show.mp4 at 1920x1080", video,
      "codec_name=h264\nwidth=1920\nheight=1080\nr_frame_rate=25/1\nnb_read_packets=4\n"
      "codec_name=aac\n",
      first.rgb, "data/organ.ogg", 0);
}

TEST_F(capture_size_program, WithoutFramebufferObjectsOnlyTheWindowsSizeIsDrawn) {
  const work_folder scratch(false);
  const capture_run refused = run_capture(
      {"--size", "1920x1080", "--to", "620", scratch.path() + "/large/"}, kNoFramebufferObjects);
  EXPECT_EQ(refused.exit_code, 1);
  // Mesa says on its own that it hides the extension; ours is one line after it.
  const std::vector<std::string> said = lines_starting_with(refused.errors, "demo_capture: ");
  ASSERT_EQ(said.size(), 1u) << refused.errors;
  EXPECT_NE(said[0].find("1920x1080"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find("GL_EXT_framebuffer_object"), std::string::npos) << said[0];
  EXPECT_TRUE(folder_entries(scratch.path()).empty()) << "nothing is left behind";

  const capture_run window =
      run_capture({"--to", "620", scratch.path() + "/window/"}, kNoFramebufferObjects);
  EXPECT_EQ(window.exit_code, 0) << window.errors;
  EXPECT_EQ(folder_entries(scratch.path() + "/window").size(), 4u);
}

}  // namespace
