// openbox started with a configuration file of the test's own (so no user's settings play a part),
// ready once it has set _NET_SUPPORTING_WM_CHECK on the root window; the windows looked at through
// plain Xlib, on a connection of the test's own.
#include "support/window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

// Upper bound on waiting for openbox to set its root-window properties.
constexpr auto kStartTimeout = std::chrono::seconds(30);
// Shared by the constructor's start-up wait and wait_for.
constexpr auto kPollPeriod = std::chrono::milliseconds(10);

// Installed by managed_windows. Returning instead of letting Xlib's default handler run keeps an
// error about a vanished window from ending the test.
int ignore_x_error(Display*, XErrorEvent*) {
  return 0;  // windows come and go while the test looks at them
}

// The 32-bit values of `property` on `window` (as Xlib hands them: longs), or none.
std::vector<long> longs_of(Display* display, Window window, const char* property) {
  Atom type;
  int format;
  unsigned long count;
  unsigned long after;
  unsigned char* data = nullptr;
  std::vector<long> values;
  // Reads up to 1 << 20 units from the start, of any type. Anything not in format 32 yields no
  // values, and the returned data is freed whenever Xlib gave some.
  if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1 << 20, False,
                         AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
      data != nullptr && format == 32) {
    const long* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + count);
  }
  if (data != nullptr) XFree(data);
  return values;
}

// The viewable window under `parent` (or `parent` itself) named `title`, or 0.
Window titled(Display* display, Window parent, const std::string& title) {
  char* name = nullptr;
  // A window named `title` that is not viewable is passed over, and the search goes on into its
  // children.
  if (XFetchName(display, parent, &name) != 0 && name != nullptr) {
    const bool match = title == name;
    XFree(name);
    XWindowAttributes a;
    if (match && XGetWindowAttributes(display, parent, &a) != 0 && a.map_state == IsViewable)
      return parent;
  }
  Window root, up;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) return 0;
  Window found = 0;
  // Depth first, stopping at the first match in XQueryTree's child order.
  for (unsigned int i = 0; i < count && found == 0; ++i)
    found = titled(display, children[i], title);
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

window_manager::window_manager(const std::string& display, const std::string& rules) {
  char path[] = "/tmp/openbox-rc-XXXXXX";
  // mkstemp fills in the XXXXXX and creates the file. The path is kept so the destructor can
  // delete it.
  const int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error("cannot make openbox's configuration file");
  config_path_ = path;
  // `rules` is pasted into <applications> unchanged.
  const std::string config =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
      "  <applications>" +
      rules +
      "</applications>\n"
      "</openbox_config>\n";
  // A short write counts as failure. The descriptor is closed before any throw.
  const bool written =
      write(fd, config.data(), config.size()) == static_cast<ssize_t>(config.size());
  close(fd);
  if (!written) throw std::runtime_error("cannot write openbox's configuration file");

  launch_options options;
  options.program = "openbox";
  options.arguments = {"--config-file", config_path_};
  options.environment = {{"DISPLAY", display}};
  process_ = std::make_unique<spawned_process>(options);

  Display* x = XOpenDisplay(display.c_str());
  if (x == nullptr) throw std::runtime_error("cannot connect to X display " + display);
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  bool ready = false;
  // Ends when the properties appear, the time runs out, or openbox exits.
  while (!ready && std::chrono::steady_clock::now() < deadline && !process_->ended()) {
    // Ready only once both properties are on the root window.
    ready = !longs_of(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK").empty() &&
            !longs_of(x, DefaultRootWindow(x), "_NET_WORKAREA").empty();
    if (!ready) std::this_thread::sleep_for(kPollPeriod);
  }
  // Closed before any throw, so the probe connection never outlives the constructor.
  XCloseDisplay(x);
  if (!ready) throw std::runtime_error("openbox did not start: " + process_->error_text());
}

window_manager::~window_manager() {
  process_.reset();  // kills openbox
  // Deleted only after openbox is gone.
  std::remove(config_path_.c_str());
}

managed_windows::managed_windows(const std::string& display)
    : display_(XOpenDisplay(display.c_str())) {
  if (display_ == nullptr) throw std::runtime_error("cannot connect to X display " + display);
  // Xlib's error handler is process-wide, not per connection.
  XSetErrorHandler(ignore_x_error);
}

managed_windows::~managed_windows() {
  XCloseDisplay(display_);
}

std::optional<managed_window> managed_windows::find(const std::string& title) {
  const Window root = DefaultRootWindow(display_);
  // Searched from the root on every call; nothing is cached.
  const Window window = titled(display_, root, title);
  if (window == 0) return std::nullopt;
  XWindowAttributes a;
  if (XGetWindowAttributes(display_, window, &a) == 0) return std::nullopt;
  managed_window found{};
  found.id = window;
  found.width = a.width;
  found.height = a.height;
  Window child;
  // The inside's (0, 0) translated to root coordinates gives its place on the screen.
  if (!XTranslateCoordinates(display_, window, root, 0, 0, &found.x, &found.y, &child))
    return std::nullopt;
  Window top, up;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display_, window, &top, &up, &children, &count) == 0) return std::nullopt;
  // The classic SDL 1.2 draws into a child window; over SDL2 the window draws itself.
  XWindowAttributes drawing = a;
  // No children: the window draws itself and keeps its own size. One child: the child's size. More
  // than one child: no result.
  const bool drawn =
      count == 0 || (count == 1 && XGetWindowAttributes(display_, children[0], &drawing) != 0);
  if (children != nullptr) XFree(children);
  if (!drawn) return std::nullopt;
  found.drawing_width = drawing.width;
  found.drawing_height = drawing.height;
  // Ordered left, right, top, bottom. Without it the frame fields stay 0 from found{}.
  const std::vector<long> frame = longs_of(display_, window, "_NET_FRAME_EXTENTS");
  if (frame.size() == 4) {
    found.frame_left = static_cast<int>(frame[0]);
    found.frame_right = static_cast<int>(frame[1]);
    found.frame_top = static_cast<int>(frame[2]);
    found.frame_bottom = static_cast<int>(frame[3]);
  }
  return found;
}

std::optional<managed_window> managed_windows::wait_for(const std::string& title,
                                                        std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // A do-while, so `find` runs at least once even with a zero timeout.
  do {
    if (std::optional<managed_window> w = find(title)) return w;
    std::this_thread::sleep_for(kPollPeriod);
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

std::vector<icon_image> managed_windows::icons(unsigned long window) {
  const std::vector<long> values = longs_of(display_, window, "_NET_WM_ICON");
  std::vector<icon_image> images;
  size_t at = 0;
  // The property repeats width, height, then width × height pixels. A 16 × 16 icon takes 2 + 256
  // values, so the next image starts at index 258.
  while (at + 2 <= values.size()) {
    icon_image image;
    image.width = static_cast<int>(values[at]);
    image.height = static_cast<int>(values[at + 1]);
    const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    // A size of zero or less, or an image cut short, stops parsing; the images read so far are
    // returned.
    if (image.width <= 0 || image.height <= 0 || at + 2 + count > values.size()) break;
    for (size_t i = 0; i < count; ++i)
      image.pixels.push_back(static_cast<uint32_t>(values[at + 2 + i] & 0xFFFFFFFFul));
    images.push_back(std::move(image));
    at += 2 + count;
  }
  return images;
}
