// What the browser program asks of the page around it, beyond what every platform gives.
#pragma once

#include <SDL/SDL.h>

// Hands the frame just drawn, at `show_time` ms, to the page (Module.onFrame): RGBA rows from the
// bottom up, as the tests compare them with the desktop's. Call it before the frame ends
// (SDL_GL_SwapBuffers), while the drawing buffer still holds the frame.
void Hand_Frame_To_Page(Sint32 show_time);
