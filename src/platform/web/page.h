// What the browser program asks of the page around it, beyond what every platform gives.
#pragma once

#include <SDL/SDL.h>

#include <string>

// Hands the frame just drawn, at `show_time` ms, to the page (Module.onFrame): RGBA rows from the
// bottom up, as the tests compare them with the desktop's. Call it before the frame ends
// (SDL_GL_SwapBuffers), while the drawing buffer still holds the frame.
void Hand_Frame_To_Page(Sint32 show_time);

// Tells the page that the data file `path` is there but damaged (`error` says how, for the
// console): the page says so in plain words and ends the run, which may go on without it.
void Tell_Page_Damaged(const std::string& path, const std::string& error);
