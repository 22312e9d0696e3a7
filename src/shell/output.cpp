// The output's size and the viewport of its letterbox.
#include "shell/output.h"

#include <SDL/SDL_opengl.h>

#include <cerrno>
#include <cstdlib>

namespace {

Output_Box drawable{0, 0, 0, 0};  // the whole drawable
Output_Box viewport{0, 0, 0, 0};  // the GL viewport in force

// A whole decimal number of 1 to kLargestSide, nothing else.
bool parse_side(const std::string& text, int* side) {
  long long value = 0;
  if (!Parse_Whole_Number(text, 1, kLargestSide, &value)) return false;
  *side = static_cast<int>(value);
  return true;
}

}  // namespace

Output_Box Letterbox(int width, int height) {
  // Wider than 4:3 (or exactly 4:3): the full height, bars left and right; else the full width.
  if (static_cast<long long>(width) * kAspectHeight >=
      static_cast<long long>(height) * kAspectWidth) {
    const int box_width = height * kAspectWidth / kAspectHeight;
    return {(width - box_width) / 2, 0, box_width, height};
  }
  const int box_height = width * kAspectHeight / kAspectWidth;
  return {0, (height - box_height) / 2, width, box_height};
}

void Output_Opened(int width, int height) {
  drawable = {0, 0, width, height};
  viewport = drawable;  // what a new context starts with
  Set_Output_Size(width, height);
}

void Set_Output_Size(int width, int height) {
  drawable = {0, 0, width, height};
  Use_Viewport(Letterbox(width, height));
}

void Use_Viewport(const Output_Box& box) {
  if (box == viewport) return;
  glViewport(box.x, box.y, box.width, box.height);
  viewport = box;
}

int Output_Width() {
  return drawable.width;
}

int Output_Height() {
  return drawable.height;
}

bool Parse_Whole_Number(const std::string& text, long long low, long long high, long long* value) {
  const size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.size() == sign || text.find_first_not_of("0123456789", sign) != std::string::npos) {
    return false;  // no space, no '+', no other base, nothing after the digits
  }
  errno = 0;
  const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
  if (errno != 0 || parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

bool Parse_Size(const std::string& text, int* width, int* height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  return parse_side(text.substr(0, x), width) && parse_side(text.substr(x + 1), height);
}
