// A video file made by ffmpeg: raw frames go down a pipe and come out as H.264 (yuv420p) with
// the show's music as AAC, in an MP4 or Matroska file. ffmpeg writes to "NAME.partial-PID" beside
// the output, which is renamed to NAME once ffmpeg has finished without error.
#pragma once

#include <SDL/SDL.h>

#include <string>

#include "capture/frame_sink.h"
#include "platform/child_process.h"
#include "shell/shell.h"

struct video_settings {
  std::string path;          // the video file to make
  bool matroska = false;     // .mkv rather than .mp4
  int width = kScreenWidth;  // pixels of every frame
  int height = kScreenHeight;
  int fps = 25;            // frames a second of the video
  int frames = 0;          // how many frames will come, for the length of the sound
  Sint32 music_start = 0;  // ms into the music at the first frame
  std::string music_path;  // the music; "" makes a silent video
  bool replace = false;    // an existing file of the video's name may be replaced
};

class video_sink : public frame_sink {
 public:
  ~video_sink() override;

  // Makes sure the output's folder can be written and starts ffmpeg. Returns false with a
  // one-line reason (ffmpeg missing, the folder not writable, something under the output's name
  // that may not be replaced) when it cannot.
  bool open(const video_settings& settings, std::string* error);

  bool write_frame(const std::vector<Uint8>& bgrx, std::string* error) override;
  bool finish(std::string* error) override;
  void abandon() override;

 private:
  // One line on why ffmpeg failed: its exit status and its last message.
  std::string failure_message(int status);

  // False with a one-line reason when something is under the output's name that may not be
  // replaced: a folder, or (without `replace_`) anything at all.
  bool may_take_name(std::string* error) const;

  std::string final_;
  bool replace_ = false;
  std::string partial_;      // "" once there is nothing to clean up
  std::string partial_url_;  // the partial file as ffmpeg is told of it
  Child_Process ffmpeg_;
};

// The music file the show plays: organ.ogg beside the picture the show finds, or "" when
// there is none.
std::string show_music_path();
