// The Windows desktop around the window: the work area that the taskbar leaves, less a resizable
// window's frame. Windows reports every size it gives the window through SDL's resize event, and
// the programs carry their icon in their resources, so the rest has nothing to add.
#include <windows.h>

#include <string>

#include "platform/platform.h"

bool Window_Room(int* width, int* height) {
  RECT area;
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0)) return false;
  RECT frame = {0, 0, 0, 0};  // a resizable window's frame around an empty inside
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
  const long room_width = (area.right - area.left) - (frame.right - frame.left);
  const long room_height = (area.bottom - area.top) - (frame.bottom - frame.top);
  if (room_width < 1 || room_height < 1) return false;
  *width = static_cast<int>(room_width);
  *height = static_cast<int>(room_height);
  return true;
}

bool Window_Size(int*, int*) {
  return false;
}

void Set_Window_Icon(SDL_Surface*) {}

std::string No_Display_Reason() {
  return "";
}
