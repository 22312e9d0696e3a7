// The program's painters against the reference painter, on the shipped picture: whole canvases,
// word for word, as a scene paints them at several show times, from a black canvas and piled up
// over several frames until the colours wrap. The golden hash of each canvas is derived by the
// reference painter in the test itself and printed, never pasted.
#include <SDL/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "canvas/laser.h"
#include "canvas/rotator.h"
#include "reference_painter.h"
#include "show/painting.h"

namespace {

struct golden_case {
  const char* what;
  float angle;  // the scenes' angle: (show time / 100) / 5 radians
  int phase;    // and laser phase: show time % 2000
  int coats;    // frames painted onto the canvas since its clear
};

// Show times 5000, 12345, 21500, 27999 and 52980.
const golden_case kCases[] = {
    {"5 s: the laser revealed up to column 332", 10.0f, 1000, 1},
    {"12.3 s: tilted the other way, laser to column 114", 24.6f, 345, 1},
    {"21.5 s: the mirrored laser from the right", 43.0f, 1500, 1},
    {"28 s: mirrored laser all but open, eight coats wrap the colours", 55.8f, 1999, 8},
    {"53 s: near the last frame, three coats", 105.8f, 980, 3},
};

TEST(golden_canvas, painters_paint_what_the_reference_painter_paints) {
  // Loaded as the program loads it; an RGBA PNG comes as 4-byte pixels and is used as it is.
  SDL_Surface* picture = IMG_Load("data/Devil-goat.png");
  ASSERT_NE(picture, nullptr) << IMG_GetError();
  ASSERT_EQ(picture->format->BytesPerPixel, 4);
  for (const golden_case& c : kCases) {
    SCOPED_TRACE(c.what);
    SDL_Surface* painted = new_canvas();
    SDL_Surface* reference = new_canvas();
    ASSERT_NE(painted, nullptr);
    ASSERT_NE(reference, nullptr);
    for (int coat = 0; coat < c.coats; ++coat) {
      rotate_picture(picture_of(picture), c.angle, canvas_of(painted), layout_of(painted->format));
      paint_laser(canvas_of(painted), c.phase);
      reference_rotator(picture, c.angle, reference);
      reference_laser(c.phase, reference);
    }
    const size_t bytes = static_cast<size_t>(reference->pitch) * reference->h;
    EXPECT_EQ(std::memcmp(painted->pixels, reference->pixels, bytes), 0);
    std::printf("[golden] %-66s 0x%016llx\n", c.what,
                static_cast<unsigned long long>(canvas_hash(reference)));
    SDL_FreeSurface(reference);
    SDL_FreeSurface(painted);
  }
  SDL_FreeSurface(picture);
}

}  // namespace
