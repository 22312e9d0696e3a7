// Where captured frames go: a folder of PNG files or a video file. Either is written under a
// temporary name and put in place by finish, so nothing half-written ever carries the final name.
#pragma once

#include <SDL/SDL.h>

#include <string>
#include <vector>

class intro;

class frame_sink {
 public:
  virtual ~frame_sink() = default;

  // Called once the show is built, before its first frame: takes what the output needs of the
  // show beyond its frames (a video, the sound the show plays). Returns false with a one-line
  // reason when the output cannot be started.
  virtual bool begin(const intro& /*show*/, std::string* /*error*/) { return true; }

  // Takes the next frame as read_back_buffer gives it (4 bytes a pixel, blue first, the bottom row
  // first). Returns false with a one-line reason when it cannot be written (a full disk, a failed
  // encoder).
  virtual bool write_frame(const std::vector<Uint8>& bgrx, std::string* error) = 0;

  // Completes the output, gives it its final name and checks that the name now holds all that was
  // written (so "wrote" is said only of output that is there). Returns false with a one-line
  // reason, after removing what was written, when that fails.
  virtual bool finish(std::string* error) = 0;

  // Removes everything written so far.
  virtual void abandon() = 0;
};
