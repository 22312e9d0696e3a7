// Start-up and input.
#include "shell/shell.h"

#include <GL/glu.h>
#include <SDL/SDL_mixer.h>
#include <SDL/SDL_opengl.h>

#include <cstdlib>
#include <ctime>
#include <exception>
#include <new>
#include <string>

#include "platform/platform.h"
#include "shell/output.h"
#include "shell/window_fit.h"
#include "show/intro.h"

bool running;
SDL_Event event;
Uint8* pressed_key;

namespace {

constexpr int kAudioRate = 44100;              // Hz
constexpr Uint16 kAudioFormat = AUDIO_S16LSB;  // signed 16-bit little-endian samples
constexpr int kAudioChannels = 2;              // stereo
constexpr int kAudioChunk = 1024;              // sample frames per audio buffer

// The projection: 45° vertical field of view, a 4:3 aspect and a near plane of 0.1, both taken
// as single-precision values, and a far plane 100 units away.
constexpr double kFieldOfViewDeg = 45.0;
constexpr float kAspect = 4.0f / 3.0f;
constexpr float kNearPlane = 0.1f;
constexpr double kFarPlane = 100.0;

Uint32 display_flags;    // the flags of the video mode in force
bool minimised = false;  // the window is an icon: SDL's active event lost SDL_APPACTIVE

// The desktop's own size: its current mode, which SDL reports until the first mode is set. False
// when the video subsystem cannot start or does not tell.
bool desktop_size(int* width, int* height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) return false;
  const SDL_VideoInfo* info = SDL_GetVideoInfo();
  if (info == nullptr || info->current_w <= 0 || info->current_h <= 0) return false;
  *width = info->current_w;
  *height = info->current_h;
  return true;
}

// False when the screen lists full-screen modes and none is `width` × `height`: SDL would then
// take a larger mode and show the picture unscaled in its middle, a full screen only in name.
bool has_mode(int width, int height) {
  SDL_Rect** modes = SDL_ListModes(nullptr, SDL_OPENGL | SDL_FULLSCREEN);
  if (modes == nullptr || modes == reinterpret_cast<SDL_Rect**>(-1)) return true;  // SDL decides
  for (; *modes != nullptr; ++modes) {
    if ((*modes)->w == width && (*modes)->h == height) return true;
  }
  return false;
}

// The size of a window asked to be `width` × `height`: as asked when it fits the room the desktop
// leaves, else scaled down to it, which is said when the size was asked for.
void fit_window(const Display_Request& request, bool know_desktop, int desktop_width,
                int desktop_height, int* width, int* height) {
  int room_width = desktop_width;
  int room_height = desktop_height;
  if (!Window_Room(&room_width, &room_height) && !know_desktop) return;
  const Window_Fit fit = Fit_Window(*width, *height, room_width, room_height);
  if (fit.scaled && request.size_asked) {
    Complain(
        "window size %dx%d does not fit the %dx%d the desktop has room for; opening it at %dx%d, "
        "the same shape",
        *width, *height, room_width, room_height, fit.width, fit.height);
  }
  *width = fit.width;
  *height = fit.height;
}

SDL_Surface* Open_Display(Uint32 video_flags, const Display_Request& request) {
  int width = request.width;
  int height = request.height;
  int desktop_width = 0;
  int desktop_height = 0;
  const bool fullscreen = (video_flags & SDL_FULLSCREEN) != 0;
  const bool know_desktop = (request.native || fullscreen || request.fit_desktop) &&
                            desktop_size(&desktop_width, &desktop_height);
  bool at_desktop = request.native;  // a full screen at the desktop's size has no other to try
  if (request.native && fullscreen) {
    // The desktop's mode as it is, or whatever SDL takes for it when it cannot say.
    width = know_desktop ? desktop_width : 0;
    height = know_desktop ? desktop_height : 0;
  } else if (fullscreen && know_desktop && !has_mode(width, height)) {
    at_desktop = true;
    Complain(
        "the screen has no %dx%d full-screen mode; showing it full screen at the screen's own "
        "%dx%d instead",
        width, height, desktop_width, desktop_height);
    width = desktop_width;
    height = desktop_height;
  } else if (!fullscreen && request.fit_desktop) {
    fit_window(request, know_desktop, desktop_width, desktop_height, &width, &height);
  }
  SDL_Surface* screen = SDL_SetVideoMode(width, height, kScreenBits, video_flags);
  if (screen == nullptr && fullscreen && !at_desktop && SDL_WasInit(SDL_INIT_VIDEO)) {
    // The display works but will not take the full-screen mode: show the demo full screen at the
    // desktop's own size, or in a window when even that is refused.
    const std::string reason = SDL_GetError();
    if (know_desktop) {
      screen = SDL_SetVideoMode(desktop_width, desktop_height, kScreenBits, video_flags);
    }
    if (screen != nullptr) {
      Complain(
          "cannot set a full-screen %dx%d mode (%s); showing it full screen at the screen's "
          "own %dx%d instead",
          width, height, reason.c_str(), desktop_width, desktop_height);
    } else {
      Complain("cannot set a full-screen %dx%d mode (%s); showing it in a window instead", width,
               height, reason.c_str());
      screen = SDL_SetVideoMode(width, height, kScreenBits, video_flags & ~SDL_FULLSCREEN);
    }
  }
  return screen;
}

// A window the user resized: its GL drawable made that size where the platform does not do it by
// itself, then the show letterboxed into it from the next frame on.
void follow_resize(int width, int height) {
  if (width < 1 || height < 1) return;
  if (!Resize_Drawable(width, height, kScreenBits, display_flags)) return;
  Set_Output_Size(width, height);
}

}  // namespace

bool InitStuff(Uint32 video_flags, const Display_Request& request, std::optional<unsigned> seed) {
  running = true;
  minimised = false;
  srand(seed ? *seed : static_cast<unsigned>(time(nullptr)));  // the particles' only seed
  Choose_Video_Driver();
  Tune_Software_Renderer();
  if (SDL_Init(0) < 0) {
    Complain_Fatal("cannot start SDL: %s", SDL_GetError());
    return false;
  }
  const SDL_Surface* screen = Open_Display(video_flags, request);
  if (screen == nullptr) {
    const std::string reason = No_Display_Reason();
    Complain_Fatal("cannot open a %dx%d OpenGL display: %s", request.width, request.height,
                   reason.empty() ? SDL_GetError() : reason.c_str());
    return false;
  }
  display_flags = screen->flags;
  SDL_WM_SetCaption(kWindowTitle, kWindowTitle);
  SDL_ShowCursor(SDL_DISABLE);
  Ignore_Mouse_Motion();
  std::string audio_error;
  if (!Open_Audio(kAudioRate, kAudioFormat, kAudioChannels, kAudioChunk, &audio_error)) {
    Complain("no sound: cannot open the audio device: %s", audio_error.c_str());
  }

  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(kFieldOfViewDeg, kAspect, kNearPlane, kFarPlane);
  glMatrixMode(GL_MODELVIEW);  // the current matrix for the rest of the run
  glLoadIdentity();
  glShadeModel(GL_SMOOTH);
  glClearDepth(1.0);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);  // additive, weighted by alpha; the only blend function
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  Output_Opened(screen->w, screen->h);  // a viewport only when the display is not 4:3
  // A window manager may have given a resizable window another size as it showed it (shrunk to
  // fit its frame, maximised), and SDL does not always pass that first answer on: it is a resize
  // too. (A window of fixed size, the capture's, keeps the drawable it asked for.)
  int given_width;
  int given_height;
  if ((display_flags & SDL_RESIZABLE) != 0 && Window_Size(&given_width, &given_height) &&
      (given_width != Output_Width() || given_height != Output_Height())) {
    follow_resize(given_width, given_height);
  }
  return true;
}

void Events() {
  // Every pending event is taken: SDL's queue holds 128 and drops new ones when full, so taking
  // one a frame would let mouse motion crowd out the quit event. Escape pressed and released
  // between two frames leaves the key state as it was, but its key-down event is in the queue.
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) running = false;
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) running = false;
    if (event.type == SDL_VIDEORESIZE) follow_resize(event.resize.w, event.resize.h);
    if (event.type == SDL_ACTIVEEVENT && (event.active.state & SDL_APPACTIVE) != 0) {
      minimised = event.active.gain == 0;
    }
  }
  int width;
  int height;
  if (Drawable_Size(&width, &height) && (width != Output_Width() || height != Output_Height())) {
    Set_Output_Size(width, height);
  }
  // And Escape down now: a held key whose key-down event a full queue dropped still counts.
  pressed_key = SDL_GetKeyState(nullptr);
  if (pressed_key[SDLK_ESCAPE]) running = false;
}

bool Picture_Seen() {
  return !minimised && !Page_Hidden();
}

bool Build_Show(std::optional<intro>* show) {
  try {
    show->emplace();
    Set_Window_Icon((*show)->picture);
    return true;
  } catch (const std::bad_alloc&) {
    Complain_Fatal("out of memory while building the show");
  } catch (const std::exception& e) {
    Complain_Fatal("%s", e.what());
  }
  return false;
}
