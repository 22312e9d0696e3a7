// A folder of numbered PNG frames, frame-00000.png, frame-00001.png, … in the order they were
// kept. They are written into a sibling folder "NAME.partial-PID" that is renamed to NAME at the
// end. An existing NAME is replaced only when it holds nothing but such frames. What ended
// captures of NAME left under such names is cleared first (partial_output.h).
#pragma once

#include <string>
#include <vector>

#include "capture/frame_sink.h"

class png_folder_sink : public frame_sink {
 public:
  ~png_folder_sink() override;

  // Checks that `folder` may be written, or replaced (only with `replace`, and only when it holds
  // nothing but frames), and makes the partial folder beside it, for frames of `width` × `height`
  // pixels. Returns false with a one-line reason when it cannot.
  bool open(const std::string& folder, int width, int height, bool replace, std::string* error);

  bool write_frame(const std::vector<Uint8>& bgrx, std::string* error) override;
  bool finish(std::string* error) override;
  void abandon() override;

 private:
  // False with a one-line reason when something is under the folder's name that may not be
  // replaced.
  bool may_take_name(std::string* error) const;

  int width_ = 0;  // pixels of every frame
  int height_ = 0;
  bool replace_ = false;
  std::string final_;    // the folder as given, without the trailing slash
  std::string shown_;    // the folder as given, with the separator the user ended it with
  std::string partial_;  // where the frames are written meanwhile; "" when there is none
  int written_ = 0;
  std::vector<long long> sizes_;  // bytes of each frame written
};
