// The demo shell: start-up of SDL, the audio device and the fixed OpenGL state, and the per-frame
// input check.
#pragma once

#include <SDL/SDL.h>

#include <optional>

class intro;

extern bool running;        // frames are run while true; once false it stays false
extern SDL_Event event;     // the last event taken from SDL's queue
extern Uint8* pressed_key;  // SDL's keyboard state, refreshed by every Events call

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kScreenBits = 32;
constexpr char kWindowTitle[] = "Organ demo";

// The size of the display to open. The show is drawn into the largest 4:3 box centred in it
// (shell/output.h).
struct Display_Request {
  int width = kScreenWidth;  // pixels
  int height = kScreenHeight;
  bool native = false;  // full screen at the desktop's own size, with no change of mode
  // A window that does not fit the room the desktop leaves opens at the largest size of the same
  // shape that does; when its size was asked for (`size_asked`), with one line that says so.
  bool fit_desktop = false;
  bool size_asked = false;
};

// Seeds the particles' random numbers with `seed` (the live programs: the time), brings up the
// video mode with `video_flags` (SDL_OPENGL, possibly with SDL_FULLSCREEN or SDL_RESIZABLE) at
// the size `request` asks for, titles the window, hides the cursor, opens the
// audio device and sets the OpenGL state that never changes. Returns false, after one line on
// standard error, when there is no display to draw on. A full-screen mode that the screen lacks or
// cannot set falls back to the full screen at the desktop's own size (or, failing that, a window),
// and a missing audio device to silence, each with a warning. A window is drawn at the size the
// window manager gave it from the first frame on.
bool InitStuff(Uint32 video_flags, const Display_Request& request = Display_Request(),
               std::optional<unsigned> seed = std::nullopt);

// Builds the show into `show` (loading its data and starting the music) and gives the window the
// show's picture as its icon; false, after one line through Complain_Fatal, when it cannot be
// built.
bool Build_Show(std::optional<intro>* show);

// Takes every pending event; a quit event, a press of Escape (however short) or Escape held down
// ends the run after this frame, a resized window is drawn at its new size from the next frame
// on, and a window minimised or brought back is noted for Picture_Seen.
void Events();

// False while nobody can see the picture: the window is minimised (SDL's active event), or the
// page is in a hidden tab. No frame is drawn then; the show's time and its music go on.
bool Picture_Seen();
