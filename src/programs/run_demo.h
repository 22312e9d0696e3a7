// The demo from start to end, as every program that plays it runs it: start-up, the show,
// frames until the show ends or the user leaves, and shutdown.
#pragma once

#include <SDL/SDL.h>

// Plays the demo in a video mode of `video_flags` (SDL_OPENGL, possibly with SDL_FULLSCREEN);
// returns the exit status: 0 at the end of the show or when the user leaves, 1 when it cannot
// start.
int Run_Demo(Uint32 video_flags);
