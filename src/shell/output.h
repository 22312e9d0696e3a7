// The output: the drawable the show is shown in, and the 4:3 box inside it that it is drawn into.
//
// Nothing in the show depends on the number of pixels: the projection is a fixed 4:3 perspective,
// the canvas a 512 × 512 texture, and the culling works on the matrices. So the show can be drawn
// at any size, into the largest 4:3 box centred in the drawable; the rest of the drawable keeps
// the clear colour, black, as bars above and below or left and right. The box is made the GL
// viewport only when it differs from the viewport in force: a context starts with a viewport of
// its whole first drawable, so a 1024 × 768 window, like any drawable that is 4:3 from the start,
// never sends a glViewport call.
#pragma once

#include <string>

// The show's shape: 4 wide to 3 high.
constexpr int kAspectWidth = 4;
constexpr int kAspectHeight = 3;

constexpr int kLargestSide = 16384;  // pixels; no OpenGL driver makes a larger drawable

// A rectangle of pixels, from the bottom-left corner as OpenGL counts them.
struct Output_Box {
  int x, y, width, height;
};

inline bool operator==(const Output_Box& a, const Output_Box& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The largest 4:3 box centred in a `width` × `height` drawable (pixels; both at least 1). An odd
// number of spare pixels leaves the extra one on the right (or top).
Output_Box Letterbox(int width, int height);

// Tells the output that the GL context was just made for a `width` × `height` drawable, whose
// viewport is all of it, and draws into that drawable's letterbox from now on.
void Output_Opened(int width, int height);

// Draws from the next frame on into a `width` × `height` drawable of the same context (a resized
// window, an off-screen framebuffer): the viewport becomes its letterbox unless it already is.
void Set_Output_Size(int width, int height);

// Makes `box` the GL viewport unless it already is: the letterbox, or the corner of a smaller
// render size (shell/render_target.h).
void Use_Viewport(const Output_Box& box);

// The drawable's size, as last opened or set.
int Output_Width();
int Output_Height();

// A whole number in [low, high] written in decimal digits, '-' before them for a negative one, and
// nothing else: no space, no '+'. The one reading of numbers on every command line.
bool Parse_Whole_Number(const std::string& text, long long low, long long high, long long* value);

// "1920x1080" read as a width and a height of 1 to kLargestSide pixels each; false for anything
// else.
bool Parse_Size(const std::string& text, int* width, int* height);
