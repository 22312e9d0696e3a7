// The reference painter: each rule written out as directly as it reads.
#include "reference_painter.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSide = 512;             // canvas columns and rows
constexpr int kLast = 511;             // the last column and row
constexpr double kShiftColumns = 300;  // the picture's centre lands this far right
constexpr int kRowOffset = 100;        // the polyline's rows count from row 100
constexpr int kMirrorColumn = 512;     // mirrored points stand at column 512 − x
constexpr int kGlowReach = 18;         // glow copies 1 to 18 rows away
constexpr Uint32 kCentreColor = 0x1F1FFF;

void add_at(Uint8* pixels, int pitch, int column, int row, Uint32 value) {
  Uint32 word;
  std::memcpy(&word, pixels + row * pitch + 4 * column, sizeof word);
  word += value;
  std::memcpy(pixels + row * pitch + 4 * column, &word, sizeof word);
}

// The polyline: (column, row − 100) of its six points.
const int kPoints[6][2] = {{0, 0}, {50, -100}, {100, -50}, {200, 10}, {300, 70}, {400, -30}};

Uint32 glow(int d) {
  return static_cast<Uint32>(381 / d + 256 * (93 / d) + 0x20000);
}

bool revealed(int phase, int column) {
  const int q = phase / 3;
  if (q <= 400) return column < q;
  if (q <= 820) return column > 912 - q;
  return false;
}

}  // namespace

void reference_line(Uint8* pixels, int pitch, int phase, Uint32 color, int x1, int y1, int x2,
                    int y2) {
  // Each end as (major, minor): the major coordinate is the one with the larger extent (rows when
  // the extents tie), and the walk goes from the end with the smaller one.
  const bool x_major = std::abs(x2 - x1) > std::abs(y2 - y1);
  std::array<int, 2> from = x_major ? std::array<int, 2>{x1, y1} : std::array<int, 2>{y1, x1};
  std::array<int, 2> to = x_major ? std::array<int, 2>{x2, y2} : std::array<int, 2>{y2, x2};
  if (from[0] > to[0]) std::swap(from, to);
  int err = (to[0] - from[0]) / 2;
  int minor = from[1];
  for (int major = from[0]; major < to[0]; ++major) {  // the far end is never drawn
    const int column = x_major ? major : minor;
    const int row = x_major ? minor : major;
    if (column >= 1 && column <= kLast && row >= 1 && row <= kLast && revealed(phase, column)) {
      add_at(pixels, pitch, column, row, color);
    }
    err -= std::abs(to[1] - from[1]);
    if (err < 0) {
      minor += from[1] < to[1] ? 1 : -1;
      err += to[0] - from[0];
    }
  }
}

void reference_rotator(const SDL_Surface* picture, float angle, SDL_Surface* canvas) {
  const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
  const int hw = picture->w / 2;
  const int hh = picture->h / 2;
  for (int y = 0; y < picture->h; ++y) {
    for (int x = 0; x < picture->w; ++x) {
      Uint32 source;
      std::memcpy(&source,
                  static_cast<const Uint8*>(picture->pixels) + ((picture->pitch * y) & ~3) + 4 * x,
                  sizeof source);
      const int cx =
          static_cast<int>(std::trunc(x + (y - hh) * static_cast<double>(c) + kShiftColumns));
      const int cy = static_cast<int>(std::trunc(y - (x - hw) * static_cast<double>(c)));
      Uint8 r, g, b;
      SDL_GetRGB(source, picture->format, &r, &g, &b);
      if (cx >= 0 && cx <= kLast && cy >= 0 && cy <= kLast) {
        add_at(static_cast<Uint8*>(canvas->pixels), canvas->pitch, cx, cy,
               SDL_MapRGB(canvas->format, r, g, b));
      }
    }
  }
}

void reference_laser(int phase, SDL_Surface* canvas) {
  const auto draw = [&](Uint32 color, int x1, int y1, int x2, int y2) {
    reference_line(static_cast<Uint8*>(canvas->pixels), canvas->pitch, phase, color, x1, y1, x2,
                   y2);
  };
  const bool mirrored = phase / 3 > 400;
  for (int k = 0; k < 5; ++k) {
    int sx = kPoints[k][0], sy = kPoints[k][1] + kRowOffset;
    int ex = kPoints[k + 1][0], ey = kPoints[k + 1][1] + kRowOffset;
    if (mirrored) {
      sx = kMirrorColumn - kPoints[k + 1][0];
      sy = kPoints[k + 1][1] + kRowOffset;
      ex = kMirrorColumn - kPoints[k][0];
      ey = kPoints[k][1] + kRowOffset;
    }
    for (int o = -kGlowReach; o <= kGlowReach; ++o) {
      if (o != 0) draw(glow(std::abs(o)), sx, sy + o, ex, ey + o);
    }
    draw(kCentreColor, sx, sy, ex, ey);
  }
}

Uint64 canvas_hash(const SDL_Surface* canvas) {
  Uint64 hash = 0xcbf29ce484222325ull;  // FNV-1a's offset basis and prime
  for (int row = 0; row < canvas->h; ++row) {
    for (int column = 0; column < canvas->w; ++column) {
      Uint32 word;
      std::memcpy(&word,
                  static_cast<const Uint8*>(canvas->pixels) + row * canvas->pitch + 4 * column,
                  sizeof word);
      for (int shift = 0; shift < 32; shift += 8) {
        hash ^= (word >> shift) & 0xFF;
        hash *= 0x100000001b3ull;
      }
    }
  }
  return hash;
}

SDL_Surface* new_canvas() {
  return SDL_CreateRGBSurface(0, kSide, kSide, 32, 0, 0, 0, 0);
}
