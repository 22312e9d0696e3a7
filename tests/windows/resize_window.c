/* resize_window TITLE WIDTH HEIGHT: gives the window titled TITLE a client area of WIDTH x HEIGHT
   pixels, as a user dragging its edge does: Windows sends the window WM_SIZE. A Windows program,
   run under wine beside the demo; exit status 0 when done, 1 when no such window is there. */
#include <stdlib.h>
#include <windows.h>

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  HWND window = FindWindowA(NULL, argv[1]);
  if (window == NULL) return 1;
  RECT r = {0, 0, atoi(argv[2]), atoi(argv[3])};
  AdjustWindowRectEx(&r, (DWORD)GetWindowLongA(window, GWL_STYLE), FALSE,
                     (DWORD)GetWindowLongA(window, GWL_EXSTYLE));
  return SetWindowPos(window, NULL, 0, 0, r.right - r.left, r.bottom - r.top,
                      SWP_NOMOVE | SWP_NOZORDER)
             ? 0
             : 3;
}
