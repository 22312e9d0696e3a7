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

SDL_Surface* OpenDisplay(Uint32 video_flags) {
  SDL_Surface* screen = SDL_SetVideoMode(kScreenWidth, kScreenHeight, kScreenBits, video_flags);
  if (screen == nullptr && (video_flags & SDL_FULLSCREEN) && SDL_WasInit(SDL_INIT_VIDEO)) {
    // The display works but will not take the full-screen mode: show the demo in a window.
    Complain("cannot set a full-screen %dx%d mode (%s); showing it in a window instead",
             kScreenWidth, kScreenHeight, SDL_GetError());
    screen =
        SDL_SetVideoMode(kScreenWidth, kScreenHeight, kScreenBits, video_flags & ~SDL_FULLSCREEN);
  }
  return screen;
}

}  // namespace

bool InitStuff(Uint32 video_flags, std::optional<unsigned> seed) {
  running = true;
  srand(seed ? *seed : static_cast<unsigned>(time(nullptr)));  // the particles' only seed
  Choose_Video_Driver();
  Tune_Software_Renderer();
  if (SDL_Init(0) < 0) {
    Complain_Fatal("cannot start SDL: %s", SDL_GetError());
    return false;
  }
  if (OpenDisplay(video_flags) == nullptr) {
    Complain_Fatal("cannot open a %dx%d OpenGL display: %s", kScreenWidth, kScreenHeight,
                   SDL_GetError());
    return false;
  }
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
  return true;
}

void Events() {
  // Every pending event is taken: SDL's queue holds 128 and drops new ones when full, so taking
  // one a frame would let mouse motion crowd out the quit event. Escape pressed and released
  // between two frames leaves the key state as it was, but its key-down event is in the queue.
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) running = false;
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) running = false;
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
