// The window's size on a desktop that has less room than asked for.
//
// A window larger than the room the desktop leaves would be cut by the window manager to whatever
// it likes, and the show letterboxed into that. So a size that does not fit is scaled down as a
// whole, keeping its own shape: a tall window stays tall, the default 4:3 stays 4:3.
#pragma once

struct Window_Fit {
  int width, height;  // pixels
  bool scaled;        // smaller than asked for
};

// `width` × `height` when it fits in `room_width` × `room_height` (pixels, all at least 1), else
// the largest size of the same shape that does, rounded down, each side at least 1 pixel.
Window_Fit Fit_Window(int width, int height, int room_width, int room_height);
