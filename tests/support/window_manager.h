// A real window manager (openbox) on a test's X server, and the program's window as it holds it.
//
// On a desktop the window manager, not the program, has the last word on a window's size: it
// frames the window with a title bar and borders, keeps it inside the work area, and may shrink or
// maximise it before it is shown. The tests look at what it did from outside: the window's inside
// (the one that carries the title), SDL's drawing window within it, the frame around it and the
// icon it was given.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/spawned_process.h"

class window_manager {
 public:
  // Starts openbox on `display` with a configuration of its own, holding the `rules` (the
  // <applications> element's contents, "" for none), and waits until it manages the screen;
  // throws std::runtime_error when it does not come up.
  explicit window_manager(const std::string& display, const std::string& rules = "");
  ~window_manager();
  window_manager(const window_manager&) = delete;
  window_manager& operator=(const window_manager&) = delete;

 private:
  std::string config_path_;
  std::unique_ptr<spawned_process> process_;
};

// A window as the window manager holds it.
struct managed_window {
  unsigned long id;
  int x, y;                           // its inside's top-left corner on the screen
  int width, height;                  // its inside
  int drawing_width, drawing_height;  // what SDL draws into: its only child, or itself
  int frame_left, frame_right;        // _NET_FRAME_EXTENTS, pixels
  int frame_top, frame_bottom;
};

// One image of a window's _NET_WM_ICON.
struct icon_image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, top row first
};

// The test's connection to the X server on `display`, for what the window manager did.
class managed_windows {
 public:
  explicit managed_windows(const std::string& display);  // throws when it cannot connect
  ~managed_windows();
  managed_windows(const managed_windows&) = delete;
  managed_windows& operator=(const managed_windows&) = delete;

  // The window whose WM_NAME is `title`, now; none when there is none or it is not shown yet.
  std::optional<managed_window> find(const std::string& title);
  // The same, waiting up to `timeout` for it to be shown.
  std::optional<managed_window> wait_for(const std::string& title,
                                         std::chrono::milliseconds timeout);
  // The images of `window`'s _NET_WM_ICON, in the order given.
  std::vector<icon_image> icons(unsigned long window);

 private:
  struct _XDisplay* display_;
};
