// The demo from start to end, as every program that plays it runs it: start-up, the show,
// frames until the show ends or the user leaves, and shutdown.
#pragma once

#include <SDL/SDL.h>

#include "shell/shell.h"

// Plays the demo in a video mode of `video_flags` (SDL_OPENGL, possibly with SDL_FULLSCREEN or
// SDL_RESIZABLE) at the size `display` asks for, at a render size that follows the frame times
// unless `full_detail` holds it at the output's box; returns the exit status: 0 at the end of the
// show or when the user leaves, 1 when it cannot start.
int Run_Demo(Uint32 video_flags, const Display_Request& display = Display_Request(),
             bool full_detail = false);
