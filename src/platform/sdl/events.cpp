// The desktop SDL's event queue: 128 places, and whatever arrives when they are full is dropped.
// A resized window comes through it too.
#include "platform/platform.h"

void Ignore_Mouse_Motion() {
  // Queued, a moving mouse can fill SDL's 128 places within one slow frame, and a quit event
  // arriving then is dropped; ignored, motion never enters the queue.
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
}

// The window's size comes with SDL_VIDEORESIZE.
bool Drawable_Size(int*, int*) {
  return false;
}
