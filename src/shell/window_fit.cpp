// Scaling a window down to the room, by whichever side is tighter.
#include "shell/window_fit.h"

#include <algorithm>
#include <cstdint>

Window_Fit Fit_Window(int width, int height, int room_width, int room_height) {
  if (width <= room_width && height <= room_height) return {width, height, false};
  // The height limits when width / height < room_width / room_height, compared without division.
  const int64_t w = width;
  const int64_t h = height;
  if (w * room_height <= h * room_width) {
    return {static_cast<int>(std::max<int64_t>(1, w * room_height / h)), room_height, true};
  }
  return {room_width, static_cast<int>(std::max<int64_t>(1, h * room_width / w)), true};
}
