// The page's test mode: exact show times, rendered the way demo_capture renders them, handed to
// the page so that a test can compare them with the desktop's frames.
#pragma once

#include <SDL/SDL.h>

#include <string>
#include <vector>

// The show times of an "--at=T1,T2,..." argument, in ms, in order and each once: false with a
// reason when `text` is not such a list. Times that are no frame of the capture's schedule are
// refused later, by Render_Show_Times.
bool Parse_Show_Times(const std::string& text, std::vector<Sint32>* times, std::string* error);

// Runs the show on the capture's schedule and with its particle seed, every frame from the
// start at its frame rate (the canvas piles up from frame to frame), and hands each frame at one
// of `times` to the page. Prints how long each frame took, in real time, for the benchmark.
// Returns the exit status: 0 when every frame was handed over, 1 when the show cannot start or
// the user left, 2 when a time is no frame of the schedule.
int Render_Show_Times(const std::vector<Sint32>& times);
