// The page around the canvas: the page sizes the canvas itself (Drawable_Size), the tab carries
// the page's icon, and a browser without WebGL says so in the page.
#include <string>

#include "platform/platform.h"

bool Window_Room(int*, int*) {
  return false;
}

bool Window_Size(int*, int*) {
  return false;
}

void Set_Window_Icon(SDL_Surface*) {}

std::string No_Display_Reason() {
  return "";
}
