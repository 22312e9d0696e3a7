// Playing the loaded track: once, on a free channel, at the show's volume. The same on every
// platform; each loads the track its own way (sdl/track.cpp, web/track.cpp).
#include "platform/platform.h"

bool Play_Track(Mix_Chunk* track, int volume, std::string* error) {
  const int channel = Mix_PlayChannelTimed(-1, track, 0, -1);  // once, with no time limit
  if (channel < 0) {
    *error = Mix_GetError();
    return false;
  }
  Mix_Volume(channel, volume);
  return true;
}
