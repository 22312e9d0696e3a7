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

Uint32 display_flags;  // the flags of the video mode in force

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

SDL_Surface* Open_Display(Uint32 video_flags, const Display_Request& request) {
  int width = request.width;
  int height = request.height;
  int desktop_width = 0;
  int desktop_height = 0;
  const bool fullscreen = (video_flags & SDL_FULLSCREEN) != 0;
  const bool know_desktop = (request.native || fullscreen || request.fit_desktop) &&
                            desktop_size(&desktop_width, &desktop_height);
  if (request.native && fullscreen) {
    // The desktop's mode as it is, or whatever SDL takes for it when it cannot say.
    width = know_desktop ? desktop_width : 0;
    height = know_desktop ? desktop_height : 0;
  } else if (know_desktop && !fullscreen && request.fit_desktop &&
             (width > desktop_width || height > desktop_height)) {
    const Output_Box fitting = Letterbox(desktop_width, desktop_height);
    width = fitting.width;
    height = fitting.height;
  }
  SDL_Surface* screen = SDL_SetVideoMode(width, height, kScreenBits, video_flags);
  if (screen == nullptr && fullscreen && !request.native && SDL_WasInit(SDL_INIT_VIDEO)) {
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
  srand(seed ? *seed : static_cast<unsigned>(time(nullptr)));  // the particles' only seed
  Choose_Video_Driver();
  Tune_Software_Renderer();
  if (SDL_Init(0) < 0) {
    Complain_Fatal("cannot start SDL: %s", SDL_GetError());
    return false;
  }
  const SDL_Surface* screen = Open_Display(video_flags, request);
  if (screen == nullptr) {
    Complain_Fatal("cannot open a %dx%d OpenGL display: %s", request.width, request.height,
                   SDL_GetError());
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

bool Build_Show(std::optional<intro>* show) {
  try {
    show->emplace();
    return true;
  } catch (const std::bad_alloc&) {
    Complain_Fatal("out of memory while building the show");
  } catch (const std::exception& e) {
    Complain_Fatal("%s", e.what());
  }
  return false;
}
