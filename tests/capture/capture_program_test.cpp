// demo_capture run as a program on the test X server: its frames are the show drawn at
// 500 + 40 n ms, the seed decides the particles and nothing else, and its videos have the right
// size, rate and frames, with the music in step.
#include <SDL/SDL.h>
#include <SDL/SDL_opengl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "capture/capture_options.h"
#include "run_capture.h"
#include "shell/frame.h"
#include "shell/shell.h"
#include "show/intro.h"
#include "support/test_display.h"
#include "support/test_pictures.h"
#include "support/video_check.h"
#include "support/work_folder.h"

namespace {

constexpr size_t kFrameBytes = static_cast<size_t>(kScreenWidth) * kScreenHeight * 3;
constexpr size_t kRowBytes = static_cast<size_t>(kScreenWidth) * 3;

std::string frame_file(const std::string& folder, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "/frame-%05d.png", n);
  return folder + name;
}

// The picture the frame leaves in the back buffer at `show_time`, top row first.
std::vector<Uint8> show_frame_at(intro& show, Sint32 show_time) {
  draw_frame(show, show_time);
  const std::vector<Uint8> bottom_up = read_frame();
  SDL_GL_SwapBuffers();
  std::vector<Uint8> top_down(bottom_up.size());
  for (int y = 0; y < kScreenHeight; ++y) {
    std::copy_n(&bottom_up[(kScreenHeight - 1 - y) * kRowBytes], kRowBytes,
                &top_down[y * kRowBytes]);
  }
  return top_down;
}

size_t differing_bytes(const std::vector<Uint8>& a, const std::vector<Uint8>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t count = 0;
  for (size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
  return count;
}

using capture_program = display_test;

TEST_F(capture_program, FrameNIsTheShowAtFiveHundredPlusFortyN) {
  constexpr int kFrames = 6;  // show times 500 … 700
  const work_folder scratch(false);
  const std::string folder = scratch.path() + "/frames";
  const capture_run run = run_capture({"--to", "700", folder + "/"});
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  ASSERT_EQ(folder_entries(folder).size(), static_cast<size_t>(kFrames));

  srand(kDefaultSeed);
  intro show;
  for (int n = 0; n < kFrames; ++n) {
    const std::vector<Uint8> drawn = show_frame_at(show, 500 + 40 * n);
    const std::vector<Uint8> captured = read_png_rgb(frame_file(folder, n)).rgb;
    ASSERT_EQ(captured.size(), kFrameBytes) << "frame " << n;
    EXPECT_EQ(differing_bytes(captured, drawn), 0u) << "frame " << n;
    EXPECT_NE(std::count(captured.begin(), captured.end(), 0), static_cast<long>(kFrameBytes))
        << "frame " << n << " is black";
  }
}

// At one frame a second the particle window comes after 28 frames: frame 0 is the rotation
// window (27500), frames 1 and 2 the first two seconds of the fountains (28500, 29500).
TEST(capture_seed, DecidesTheParticlesAndNothingElse) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  const work_folder scratch(false);
  std::vector<std::string> folders;
  for (const char* seed : {"7", "7", "8"}) {
    folders.push_back(scratch.path() + "/seed" + std::to_string(folders.size()));
    const capture_run run = run_capture(
        {"--fps", "1", "--seed", seed, "--from", "27500", "--to", "29500", folders.back() + "/"});
    ASSERT_EQ(run.exit_code, 0) << run.errors;
  }
  for (int n = 0; n < 3; ++n) {
    const std::string first = read_file(frame_file(folders[0], n));
    ASSERT_FALSE(first.empty()) << "frame " << n;
    EXPECT_EQ(read_file(frame_file(folders[1], n)), first) << "same seed, frame " << n;
    const bool particles = n > 0;
    EXPECT_EQ(read_file(frame_file(folders[2], n)) != first, particles)
        << "other seed, frame " << n;
  }
}

// Standard error is a pipe here: the progress comes as plain lines, no carriage return, one for
// each tenth of the frames and the final figures once, before the closing line.
TEST(capture_progress, ToAPipeIsPlainLinesWithOneFinalLine) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  const work_folder scratch(false);
  const std::string folder = scratch.path() + "/frames";
  const capture_run run = run_capture({"--to", "940", folder + "/"});  // 12 frames
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.errors.find('\r'), std::string::npos) << run.errors;
  std::vector<std::string> progress = lines_starting_with(run.errors, "");
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), "demo_capture: wrote 12 frames to " + folder + "/");
  progress.pop_back();
  // 2, 3, 4, 5, 6, 8, 9, 10 and 11 frames reach the next tenth; then the final line.
  const std::vector<int> told = {2, 3, 4, 5, 6, 8, 9, 10, 11, 12};
  ASSERT_EQ(progress.size(), told.size()) << run.errors;
  for (size_t i = 0; i < told.size(); ++i) {
    EXPECT_EQ(progress[i].rfind(std::to_string(told[i]) + "/12 frames  ", 0), 0u) << progress[i];
    const bool last = i + 1 == told.size();
    EXPECT_EQ(progress[i].find(" taken") != std::string::npos, last) << progress[i];
  }
}

// A video of the kept frames: its sound must be the music from where it stands at the first kept
// frame (it starts with frame 0, at show time 500), at the show's level.
struct video_case {
  const char* file;
  std::vector<std::string> args;  // before the output
  int music_start_ms;
  const char* probe;  // what ffprobe says of the video stream
};

void PrintTo(const video_case& c, std::ostream* out) {
  *out << c.file;
}

class capture_video : public ::testing::TestWithParam<video_case> {};

TEST_P(capture_video, HasTheShowsSizeRateAndSoundInStep) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
  const video_case& c = GetParam();
  const work_folder scratch(false);
  const std::string video = scratch.path() + "/" + c.file;
  std::vector<std::string> args = c.args;
  args.push_back(video);
  const capture_run run = run_capture(args);
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(folder_entries(scratch.path()), std::vector<std::string>{c.file});

  // The picture: the video's first frame is the first PNG frame of the same capture, up to the
  // encoder's loss, the right way up and with red and blue in their places.
  std::vector<std::string> frame_args = c.args;
  frame_args.push_back(scratch.path() + "/frames/");
  ASSERT_EQ(run_capture(frame_args).exit_code, 0);
  const decoded_picture first = read_png_rgb(frame_file(scratch.path() + "/frames", 0));
  expect_captured_video(c.file, video, std::string(c.probe) + "codec_name=aac\n", first.rgb,
                        "data/organ.ogg", c.music_start_ms);
}

INSTANTIATE_TEST_SUITE_P(
    containers, capture_video,
    ::testing::Values(
        video_case{
            "show.mp4",
            {"--to", "700"},  // 6 frames from the start
            0,
            "codec_name=h264\nwidth=1024\nheight=768\nr_frame_rate=25/1\nnb_read_packets=6\n"},
        video_case{
            "show.mkv",
            {"--fps", "5", "--from", "1500", "--to", "1700"},  // 7 frames drawn, 2 kept
            1000,
            "codec_name=h264\nwidth=1024\nheight=768\nr_frame_rate=5/1\nnb_read_packets=2\n"}));

}  // namespace
