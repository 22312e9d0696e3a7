// What a captured video is, as ffmpeg and ffprobe (Debian's, on the Linux side) read it: the
// stream facts ffprobe reports, how far its first frame is from a PNG frame of the same capture,
// and whether its sound is the show's music at the show's level and in step. The Linux capture's
// tests and the Windows capture's share them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The standard output of a shell command (run by /bin/sh), empty when it fails to start.
std::string command_output(const std::string& command);

// ffprobe's "key=value" lines for the video stream (codec, size, rate and packet count) and the
// audio stream's codec, in that order.
std::string video_streams(const std::string& video);

// H.264 in yuv420p at the capture's quality loses a level or two per channel on average (3.4 on the
// far wall's fine noise, its hardest frame); a frame upside down or with red and blue swapped is
// off by tens.
constexpr double kMostMeanFrameLoss = 4.0;

// The mean difference per channel between the video's first frame and `rgb` (3 bytes a pixel, top
// row first); negative when the video's first frame is not that size.
double first_frame_loss(const std::string& video, const std::vector<uint8_t>& rgb);

// Where a video's sound fits best onto the music (the track at `music_path`) from `start_ms`,
// scaled to the show's level.
struct sound_match {
  int lag;            // samples by which the sound trails the music where it fits best
  double difference;  // summed sample difference there
  double loudness;    // summed sample size of the sound
};
sound_match match_video_sound(const std::string& video, const std::string& music_path,
                              int start_ms);

// The checks every captured video must pass, as gtest expectations: ffprobe's `streams` (as
// video_streams gives them), its first frame `first_frame` (the same capture's first PNG frame, 3
// bytes a pixel) up to the encoder's loss, and its sound the music at `music_path` from
// `music_start_ms`, in step and at the show's level. Prints the figures under `name`.
void expect_captured_video(const std::string& name, const std::string& video,
                           const std::string& streams, const std::vector<uint8_t>& first_frame,
                           const std::string& music_path, int music_start_ms);
