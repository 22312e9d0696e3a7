// Building the show: the particle pools, the panel display list, the lights, clear colour and
// texture it leaves, the blank canvas, and the moment show time starts.
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "show/intro.h"
#include "support/gl_feedback.h"
#include "support/test_display.h"

namespace {

constexpr size_t kPanelVertices = 200;  // a 10 × 10 grid, two vertices per cell
// Serves both as the limit for comparing positions and texture coordinates and as the limit
// strip_vertices uses to match the corners that neighbouring triangles share.
constexpr float kPanelTolerance = 1e-5f;

// A clock that counts its readings and notes whether the music was playing at each.
struct counting_clock {
  // Counts from 0, and Ticks adds one before returning it, so the n-th reading returns n and
  // music_playing[n - 1] holds whether any channel was playing at that reading.
  static Uint32 readings;
  static std::vector<bool> music_playing;
  static Uint32 Ticks() {
    music_playing.push_back(Mix_Playing(-1) > 0);
    return ++readings;
  }
  // Returns at once, so building the show never waits on this clock.
  static void Delay(Uint32) {}
};
Uint32 counting_clock::readings = 0;
std::vector<bool> counting_clock::music_playing;

// One show per test program, built on the counting clock right after the display opened, so the
// GL state it left is still there to read.
class IntroBuildTest : public display_test {
 protected:
  // Builds the one show shared by every test in the suite, reading time from the counting clock,
  // then takes one more reading and only after that puts the saved clock back, so that reading
  // also comes from the counting clock.
  static void SetUpTestSuite() {
    display_test::SetUpTestSuite();
    // Without a display, show_ stays null and SetUp skips every test.
    if (!display_open()) return;
    const Clock saved = demo_clock;
    demo_clock = {counting_clock::Ticks, counting_clock::Delay};
    try {
      show_ = new intro();
    } catch (const show_error& e) {
      // A failed build is reported once for the suite and leaves show_ null, so each test is then
      // skipped rather than failed again.
      ADD_FAILURE() << "the show could not be built: " << e.what();
    }
    // If the constructor's last reading returned n, this one returns n + 1.
    readings_after_ = counting_clock::Ticks();
    demo_clock = saved;
  }
  static void TearDownTestSuite() {
    delete show_;
    show_ = nullptr;
  }
  void SetUp() override {
    display_test::SetUp();
    if (show_ == nullptr) GTEST_SKIP() << "no show";
  }
  static intro* show_;
  static Uint32 readings_after_;
};
intro* IntroBuildTest::show_ = nullptr;
Uint32 IntroBuildTest::readings_after_ = 0;

TEST_F(IntroBuildTest, FillsFourPoolsWithSpentCopiesOfOnePrototype) {
  const intro& s = *show_;
  // The first particle stands for all of them: memcmp of whole objects requires every element of
  // all four pools to be a byte-for-byte copy of it.
  const GravityParticle& prototype = s.particles1[0];
  for (const auto* pool : {&s.particles1, &s.particles2, &s.particles3, &s.particles4}) {
    ASSERT_EQ(pool->size(), static_cast<size_t>(kPoolSize));
    for (const GravityParticle& p : *pool) {
      ASSERT_EQ(std::memcmp(&p, &prototype, sizeof p), 0);
    }
  }
  // Life 0 marks a spent particle.
  EXPECT_EQ(prototype.Life, 0.0f);
  EXPECT_TRUE(glIsList(prototype.List));
  EXPECT_TRUE(glIsList(s.grid_list));
  // The particle's display list and the panel's list must be two separate lists.
  EXPECT_NE(prototype.List, s.grid_list);
}

TEST_F(IntroBuildTest, PanelIsOneStripOf200VerticesOverTheRightNineTenths) {
  // Resets the modelview so a matrix left by an earlier test cannot move the captured positions.
  glLoadIdentity();
  const std::vector<feedback_polygon> triangles =
      capture_polygons([&] { glCallList(show_->grid_list); });
  // One strip of 200 vertices is drawn as 198 triangles.
  ASSERT_EQ(triangles.size(), kPanelVertices - 2);
  const std::vector<feedback_vertex> strip = strip_vertices(triangles, kPanelTolerance);
  ASSERT_EQ(strip.size(), kPanelVertices);

  struct expected_vertex {
    size_t number;  // counted from 1
    float x, y, s, t;
  };
  // Rows hold 20 vertices, two per column at x = −0.8, −0.6, …, 1.0, stepping up by 0.2 in y.
  // Vertex 1 is (−0.8, −1), and (x + 1) / 2 gives s = 0.1, t = 0. Vertex 20 ends the bottom row at
  // x = 1, and vertex 21 starts the next row back at the left edge, at the same point as vertex 2.
  const expected_vertex checkpoints[] = {
      {1, -0.8f, -1.0f, 0.1f, 0.0f},  {2, -0.8f, -0.8f, 0.1f, 0.1f}, {20, 1.0f, -0.8f, 1.0f, 0.1f},
      {21, -0.8f, -0.8f, 0.1f, 0.1f}, {200, 1.0f, 1.0f, 1.0f, 1.0f},
  };
  for (const expected_vertex& e : checkpoints) {
    const feedback_vertex& v = strip[e.number - 1];
    EXPECT_NEAR(v.position[0], e.x, kPanelTolerance) << "vertex " << e.number;
    EXPECT_NEAR(v.position[1], e.y, kPanelTolerance) << "vertex " << e.number;
    EXPECT_NEAR(v.tex[0], e.s, kPanelTolerance) << "vertex " << e.number;
    EXPECT_NEAR(v.tex[1], e.t, kPanelTolerance) << "vertex " << e.number;
  }
  for (size_t n = 0; n < strip.size(); ++n) {
    const feedback_vertex& v = strip[n];
    EXPECT_GT(v.position[0], -0.8f - kPanelTolerance) << "vertex " << n + 1;  // never x = −1
    // The panel is flat in the plane z = 0.
    EXPECT_NEAR(v.position[2], 0.0f, kPanelTolerance) << "vertex " << n + 1;
    // The texture maps the square −1 … 1 onto 0 … 1.
    EXPECT_NEAR(v.tex[0], (v.position[0] + 1) / 2, kPanelTolerance) << "vertex " << n + 1;
    EXPECT_NEAR(v.tex[1], (v.position[1] + 1) / 2, kPanelTolerance) << "vertex " << n + 1;
  }
}

TEST_F(IntroBuildTest, LightsOneAndTwoAreOnWithLightingLeftToTheScenes) {
  using v4 = std::array<GLfloat, 4>;
  // w = 1 makes light 1 a positional light.
  EXPECT_EQ(light_vector(GL_LIGHT1, GL_POSITION), (v4{5, 2, -10, 1}));
  EXPECT_EQ(light_vector(GL_LIGHT1, GL_AMBIENT), (v4{0.3f, 0.3f, 0.3f, 1}));
  EXPECT_EQ(light_vector(GL_LIGHT1, GL_DIFFUSE), (v4{1, 1, 1, 1}));
  EXPECT_EQ(light_vector(GL_LIGHT2, GL_AMBIENT), (v4{0.3f, 0.3f, 0.3f, 1}));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
  EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
  // Lights 1 and 2 are switched on, but GL_LIGHTING itself stays off after construction.
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

TEST_F(IntroBuildTest, ClearsToTransparentBlackAndBindsALinearTexture) {
  std::array<GLfloat, 4> clear{};
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
  EXPECT_EQ(clear, (std::array<GLfloat, 4>{0, 0, 0, 0}));

  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  // The constructor leaves its own texture bound.
  EXPECT_EQ(static_cast<GLuint>(bound), show_->texture);
  EXPECT_TRUE(glIsTexture(show_->texture));
  GLint min_filter = 0;
  GLint mag_filter = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min_filter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag_filter);
  EXPECT_EQ(min_filter, GL_LINEAR);
  EXPECT_EQ(mag_filter, GL_LINEAR);
}

TEST_F(IntroBuildTest, CanvasIsBlackInTheDefault32BitLayout) {
  const SDL_Surface* canvas = show_->canvas;
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->w, kCanvasSize);
  EXPECT_EQ(canvas->h, kCanvasSize);
  // A pitch of exactly 4 × width means the rows have no padding, so the loop below can read the
  // canvas as one run of width × height words.
  EXPECT_EQ(canvas->pitch, kCanvasSize * 4);
  EXPECT_EQ(canvas->format->BitsPerPixel, 32);
  EXPECT_EQ(canvas->format->Rmask, 0x00FF0000u);
  EXPECT_EQ(canvas->format->Gmask, 0x0000FF00u);
  EXPECT_EQ(canvas->format->Bmask, 0x000000FFu);
  EXPECT_EQ(canvas->format->Amask, 0u);
  const Uint32* words = static_cast<const Uint32*>(canvas->pixels);
  size_t lit = 0;
  // Counts the words that are not zero; any lit pixel fails the test.
  for (size_t i = 0; i < static_cast<size_t>(kCanvasSize) * kCanvasSize; ++i) lit += words[i] != 0;
  EXPECT_EQ(lit, 0u);
  // The canvas has never been cleared by a frame yet.
  EXPECT_EQ(show_->last_clear, 0);

  // Whatever format the picture file has, the show paints from 4-byte pixels.
  ASSERT_NE(show_->picture, nullptr);
  EXPECT_EQ(show_->picture->format->BytesPerPixel, 4);
}

TEST_F(IntroBuildTest, ShowTimeStartsLastWithTheMusicPlaying) {
  // start_ticks is the constructor's last clock reading: the next one is the test's own.
  EXPECT_EQ(show_->start_ticks + 1, readings_after_);
  ASSERT_GE(counting_clock::music_playing.size(), 2u);
  // For example, if the constructor took five readings, start_ticks is 5, readings_after_ is 6,
  // and music_playing[4] is the music state at reading 5.
  EXPECT_TRUE(counting_clock::music_playing[show_->start_ticks - 1]);
  // The music must have been loaded.
  ASSERT_NE(show_->music, nullptr);
}

}  // namespace
