// The X11 desktop around the window: what the window manager leaves room for, the size it gave the
// window, the window's icon, and why no display opens.
//
// A window manager decides a window's size, not the program. It keeps panels and docks out of the
// work area (_NET_WORKAREA), frames each window with a title bar and borders, and shrinks a window
// whose frame would not fit. So the room for a window's inside is the work area less the frame,
// which a window manager tells before any window of ours is shown (_NET_REQUEST_FRAME_EXTENTS on
// a window that is never mapped). SDL 1.2 swallows the window manager's first answer: it waits
// for its window to be mapped by taking every structure event up to that one, the shrinking
// ConfigureNotify included, so the size the window really has is read back from the server once
// it is shown. The icon goes to _NET_WM_ICON, the picture at a few sizes a desktop shows icons at.
#include <SDL/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

constexpr int kFrameAnswerMs = 500;  // a window manager answers a frame request within this
constexpr int kIconSides[] = {16, 24, 32, 48, 64, 128};  // pixels; the sizes desktops draw icons at
constexpr int kIconSamples = 4;  // samples a side averaged into each icon pixel
// The most 32-bit values read of a property: the work areas of 256 desktops, four values each.
constexpr long kMostPropertyValues = 1024;

using display_ptr = std::unique_ptr<Display, int (*)(Display*)>;

// The display DISPLAY names, on a connection of our own, or null.
display_ptr open_own_display() {
  return display_ptr(XOpenDisplay(nullptr), XCloseDisplay);
}

// The CARDINAL (long) values of `property` on `window`, or none.
std::vector<long> cardinals(Display* display, Window window, const char* property) {
  Atom type;
  int format;
  unsigned long count;
  unsigned long after;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0,
                         kMostPropertyValues, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && format == 32) {
    const long* longs = reinterpret_cast<const long*>(data);  // format 32 comes as longs
    values.assign(longs, longs + count);
  }
  if (data != nullptr) XFree(data);
  return values;
}

// True when the running window manager says it supports `hint` (in _NET_SUPPORTED).
bool supports(Display* display, const char* hint) {
  const Atom wanted = XInternAtom(display, hint, False);
  for (long atom : cardinals(display, DefaultRootWindow(display), "_NET_SUPPORTED")) {
    if (static_cast<Atom>(atom) == wanted) return true;
  }
  return false;
}

// The frame the window manager puts around a normal window (left, right, top, bottom), asked of
// it for a window that is never shown; zero when it does not answer in time.
std::vector<long> frame_extents(Display* display) {
  if (!supports(display, "_NET_REQUEST_FRAME_EXTENTS")) return {};
  const Window root = DefaultRootWindow(display);
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  const Window probe = XCreateWindow(display, root, 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWEventMask, &attributes);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = probe;
  request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  request.xclient.format = 32;
  XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(display);
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kFrameAnswerMs);
  std::vector<long> answer;
  while (answer.empty()) {
    XEvent event;
    if (XCheckTypedWindowEvent(display, probe, PropertyNotify, &event)) {
      if (event.xproperty.atom == extents) answer = cardinals(display, probe, "_NET_FRAME_EXTENTS");
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()));
  }
  XDestroyWindow(display, probe);
  if (answer.size() != 4) return {};
  return answer;
}

// SDL's connection and the window its window manager sees, or false. The classic SDL 1.2 draws
// into a window of its own inside that one (`window`); libsdl1.2-compat, over SDL2, has one window
// and gives no `wmwindow`.
bool sdl_window(SDL_SysWMinfo* info, Window* managed) {
  SDL_VERSION(&info->version);
  if (SDL_GetWMInfo(info) != 1 || info->subsystem != SDL_SYSWM_X11 ||
      info->info.x11.display == nullptr) {
    return false;
  }
  *managed = info->info.x11.wmwindow != 0 ? info->info.x11.wmwindow : info->info.x11.window;
  return *managed != 0;
}

// The picture's pixel at (x, y) as 0xAARRGGBB, opaque.
unsigned long argb_at(const SDL_Surface* picture, int x, int y) {
  const Uint8* row = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch;
  Uint32 pixel;
  std::copy(row + x * 4, row + x * 4 + 4, reinterpret_cast<Uint8*>(&pixel));
  Uint8 r, g, b;
  SDL_GetRGB(pixel, picture->format, &r, &g, &b);
  return 0xFF000000ul | static_cast<unsigned long>(r) << 16 | static_cast<unsigned long>(g) << 8 |
         b;
}

// `side` × `side` icon pixels of the picture, its whole width or height fitted in and centred, the
// rest transparent; each pixel the average of a few samples of the area it covers.
void append_icon(const SDL_Surface* picture, int side, std::vector<long>* icon) {
  icon->push_back(side);
  icon->push_back(side);
  const int longer = std::max(picture->w, picture->h);
  const double scale = static_cast<double>(longer) / side;  // picture pixels per icon pixel
  const double left = (side - picture->w / scale) / 2;      // icon pixels of margin
  const double top = (side - picture->h / scale) / 2;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      unsigned long sums[4] = {0, 0, 0, 0};  // alpha, red, green, blue
      for (int sy = 0; sy < kIconSamples; ++sy) {
        for (int sx = 0; sx < kIconSamples; ++sx) {
          const int px = static_cast<int>(((x + (sx + 0.5) / kIconSamples) - left) * scale);
          const int py = static_cast<int>(((y + (sy + 0.5) / kIconSamples) - top) * scale);
          if (px < 0 || py < 0 || px >= picture->w || py >= picture->h) continue;
          const unsigned long argb = argb_at(picture, px, py);
          for (int c = 0; c < 4; ++c) sums[c] += (argb >> (24 - 8 * c)) & 0xFF;
        }
      }
      constexpr unsigned long kSamples = kIconSamples * kIconSamples;
      unsigned long pixel = 0;
      for (int c = 0; c < 4; ++c) pixel |= (sums[c] / kSamples) << (24 - 8 * c);
      icon->push_back(static_cast<long>(pixel));
    }
  }
}

}  // namespace

bool Window_Room(int* width, int* height) {
  const display_ptr display = open_own_display();
  if (!display) return false;
  Display* d = display.get();
  const int screen_width = DisplayWidth(d, DefaultScreen(d));
  const int screen_height = DisplayHeight(d, DefaultScreen(d));
  // The work area of the current desktop, four values a desktop; the whole screen without one.
  long area[4] = {0, 0, screen_width, screen_height};
  const std::vector<long> areas = cardinals(d, DefaultRootWindow(d), "_NET_WORKAREA");
  std::vector<long> current = cardinals(d, DefaultRootWindow(d), "_NET_CURRENT_DESKTOP");
  // The window manager's numbers, checked before they index: a desktop number past the areas
  // given (or negative) leaves the whole screen.
  const long desktop = current.empty() ? 0 : current[0];
  if (desktop >= 0 && static_cast<size_t>(desktop) < areas.size() / 4 &&
      areas[4 * desktop + 2] > 0 && areas[4 * desktop + 3] > 0) {
    std::copy(areas.begin() + 4 * desktop, areas.begin() + 4 * desktop + 4, area);
  }
  const std::vector<long> frame = frame_extents(d);
  const long frame_width = frame.empty() ? 0 : frame[0] + frame[1];
  const long frame_height = frame.empty() ? 0 : frame[2] + frame[3];
  *width = static_cast<int>(std::max(1L, area[2] - frame_width));
  *height = static_cast<int>(std::max(1L, area[3] - frame_height));
  return true;
}

bool Window_Size(int* width, int* height) {
  SDL_SysWMinfo info;
  Window managed;
  if (!sdl_window(&info, &managed)) return false;
  info.info.x11.lock_func();
  XWindowAttributes attributes;
  const bool known = XGetWindowAttributes(info.info.x11.display, managed, &attributes) != 0;
  info.info.x11.unlock_func();
  if (!known || attributes.width < 1 || attributes.height < 1) return false;
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

void Set_Window_Icon(SDL_Surface* picture) {
  SDL_SysWMinfo info;
  Window managed;
  if (picture == nullptr || picture->format->BytesPerPixel != 4 || !sdl_window(&info, &managed)) {
    return;
  }
  std::vector<long> icon;  // format 32 is handed to Xlib as longs
  if (SDL_LockSurface(picture) != 0) return;
  for (int side : kIconSides) append_icon(picture, side, &icon);
  SDL_UnlockSurface(picture);
  info.info.x11.lock_func();
  Display* d = info.info.x11.display;
  XChangeProperty(d, managed, XInternAtom(d, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(icon.data()),
                  static_cast<int>(icon.size()));
  XFlush(d);
  info.info.x11.unlock_func();
}

std::string No_Display_Reason() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && std::string(driver) != "x11") return "";
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    return "DISPLAY is not set (start the demo in a desktop session, or set DISPLAY to an X "
           "server, such as :0)";
  }
  if (!open_own_display()) {
    return std::string("no X server answers on DISPLAY=") + name;
  }
  return "";
}
