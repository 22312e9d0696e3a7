// Laser lines: the polyline table, the glow colours and the whole painting.
#include "canvas/laser.h"

#include "canvas/line.h"

const laser_point viiva[kLaserPoints] = {{0, 0},    {50, -100}, {100, -50},
                                         {200, 10}, {300, 70},  {400, -30}};

namespace {

// The glow fades as 1 / d with the distance d in rows: blue as 3 · 127 / d = 381 / d (which carries
// into green at d = 1), green as 3 · 31 / d = 93 / d, and red stays at 2.
constexpr float kGlowStrength = 3.0f;     // the glow at one row's distance, in shares of a scale
constexpr float kGlowBlueScale = 127.0f;  // blue levels per share
constexpr float kGlowGreenScale = 31.0f;  // green levels per share
constexpr int kGreenStep = 256;           // one green level in a packed 0x00RRGGBB pixel
constexpr float kGlowRed = 131072.0f;     // 0x020000: red level 2

}  // namespace

std::uint32_t glow_color(int distance) {
  // Formed in single precision from these constants, the green part truncated first.
  const float share = kGlowStrength / static_cast<float>(distance);
  const int green = static_cast<int>(share * kGlowGreenScale);
  return static_cast<std::uint32_t>(
      static_cast<int>(share * kGlowBlueScale + static_cast<float>(kGreenStep * green) + kGlowRed));
}

void paint_laser(const canvas_view& canvas, int phase) {
  for_each_laser_line(phase, [&](std::uint32_t color, int x1, int y1, int x2, int y2) {
    draw_line_pixels(canvas, phase, color, x1, y1, x2, y2);
  });
}
