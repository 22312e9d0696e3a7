// The test scene's parts, each written the way the show draws the same thing: the panel list
// exactly as the show compiles it, pairs of panels half-turned about z and y, a wall walked
// column by column, the light step that follows the wall, the turning pairs with a second upload
// between them, the particle window's recoloured lights and fountains, and the unlit panel of the
// packed 3-byte upload. Particles and canvas are filled by a small generator of our own, so both
// builds draw the same frames without depending on either C library's rand().
#include "scene/scene.h"

#include <GL/glu.h>

#include <cmath>
#include <cstdio>

namespace test_scene {
namespace {

// Start-up projection: 45° vertical field of view, aspect 4:3 and near plane 0.1 both taken as
// floats, far plane 100 units.
constexpr double kFieldOfViewDeg = 45.0;
constexpr float kAspect = 4.0f / 3.0f;
constexpr float kNearPlane = 0.1f;    // units
constexpr double kFarPlane = 100.0;   // units
constexpr float kCameraBack = -1.0f;  // units: every frame starts one unit back

// The panel: 10 × 10 cells over the square −1 … 1 of its own frame; the texture runs from 0.1 to
// 1 across and from 0 to 1 up.
constexpr int kPanelCells = 10;
constexpr double kCellSide = 0.2;     // units
constexpr double kCellTexture = 0.1;  // texture coordinate per cell
constexpr double kPanelLow = -1.0;    // units

constexpr float kQuadHalfSide = 0.1f;  // units: the particle quad is 0.2 wide

// Lights as the show sets them at construction, in scene 1 and in the particle window.
constexpr GLfloat kStartAmbient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr GLfloat kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr GLfloat kStartPosition[4] = {5.0f, 2.0f, -10.0f, 1.0f};  // units, under the identity
constexpr double kLightOrbitRadius = 60.0;                         // units
constexpr double kLightOrbitMsPerRadian = 400.0;                   // ms
constexpr GLfloat kLight2Position[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr GLfloat kLight2Diffuse[4] = {0.2f, 0.1f, 0.1f, 1.0f};
constexpr GLfloat kParticleAmbient[4] = {0.5f, 0.3f, 0.3f, 1.0f};
constexpr GLfloat kParticleDiffuse[4] = {1.0f, 0.8f, 0.8f, 1.0f};
constexpr float kWallWalkBackX = -15.0f;  // units: scene 1's steps after the wall
constexpr float kWallWalkBackY = -15.0f;  // units

// Panel pairs and the wall.
constexpr float kPairSpread = 1.0f;  // units either side of the pair's centre
constexpr float kPairDepth = -2.0f;  // units
constexpr float kHalfTurnDeg = 180.0f;
constexpr float kColumnStep = 4.0f;  // units
constexpr float kRowStep = 2.0f;     // units

// The rotation window: the pairs turn (t − 19000) / 15 degrees.
constexpr int kTurnStartMs = 19000;
constexpr double kTurnMsPerDegree = 15.0;

// Particles: fountains one unit apart, half a unit up, each particle drawn 4 units in front of
// its fountain's frame and scaled to 0.08.
constexpr int kFountains = 4;
constexpr float kFountainStep = 1.0f;   // units
constexpr float kFountainLift = 0.5f;   // units
constexpr float kParticleDepth = 4.0f;  // units
constexpr float kParticleScale = 0.08f;
constexpr double kSpawn = 1.5;              // units: where a gravity particle is born
constexpr double kSpeedStep = 1 / 12800.0;  // units per run, one step of the speed draw
constexpr int kSpeedSteps = 399;            // the speed draw runs from −399 to 399 steps
constexpr double kGravityStep = 0.0005;     // units per run², added every run
constexpr int kLongestLifeRuns = 32;
constexpr double kLifeSpan = 1.0;       // the drawn life runs over one unit ...
constexpr double kShortestLife = 0.25;  // ... from here
constexpr double kBurnPerRun = 0.04;
constexpr int kDraws = 400;  // values of one life draw

// The benchmark: scene 1's wall and the particle window's fountains at full size.
constexpr int kBenchColumns = 30;
constexpr int kBenchRows = 30;
constexpr float kBenchWallDepth = -50.0f;  // units
constexpr int kBenchParticlesPerFountain = 1500;
constexpr int kBenchShowTimeMs = 5000;

constexpr int kMatrixExercises = 120;

// A linear congruential generator (Numerical Recipes' constants): the same numbers on every
// platform. Its low bits repeat quickly, so draws come from the upper 24.
struct Numbers {
  static constexpr uint32_t kMultiplier = 1664525u;
  static constexpr uint32_t kIncrement = 1013904223u;
  static constexpr int kLowBitsDropped = 8;
  uint32_t state;
  uint32_t next(uint32_t range) {
    state = state * kMultiplier + kIncrement;
    return (state >> kLowBitsDropped) % range;
  }
};
constexpr uint32_t kSeedPerFrame = 7919u;  // a prime: each frame's particles start elsewhere

void print_matrix(const char* label, const char* which, GLenum name) {
  GLdouble m[16];
  glGetDoublev(name, m);
  std::printf("matrix %s %s", label, which);
  for (double v : m) std::printf(" %.17g", v);
  std::printf("\n");
}

// Canvas pixel words: smooth ramps, a large disc that moves from frame to frame, and a top byte
// in squares of 64 texels, so that both the RGBA and the byte-shifted RGB upload show structure
// a few texels across or more.
void paint_canvas(std::vector<uint32_t>& canvas, int frame) {
  constexpr int kDiscRadius = 110;       // texels
  constexpr int kDiscStartX = 160;       // texels
  constexpr int kDiscStartY = 300;       // texels
  constexpr int kDiscStepX = 23;         // texels per frame
  constexpr int kDiscStepY = 17;         // texels per frame
  constexpr int kSquareSide = 64;        // texels
  constexpr uint32_t kFull = 255;        // a channel's largest value
  constexpr uint32_t kDiscBlue = 230;    // of 255
  constexpr uint32_t kTopBright = 0xC0;  // the top byte in alternate squares
  constexpr uint32_t kTopDim = 0x40;
  const int cx = (kDiscStartX + kDiscStepX * frame) % kCanvasSide;
  const int cy = (kDiscStartY + kDiscStepY * frame) % kCanvasSide;
  for (int y = 0; y < kCanvasSide; ++y) {
    for (int x = 0; x < kCanvasSide; ++x) {
      uint32_t red = x / 2, green = y / 2, blue = ((x + 2 * y) / 6) % 256;
      const int dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy < kDiscRadius * kDiscRadius) {
        red = kFull - red;
        blue = kDiscBlue;
      }
      const uint32_t top = ((x / kSquareSide + y / kSquareSide) % 2) ? kTopBright : kTopDim;
      canvas[y * kCanvasSide + x] = top << 24 | red << 16 | green << 8 | blue;
    }
  }
}

void update_canvas(Resources& r, int frame, GLenum format) {
  paint_canvas(r.canvas, frame);
  gluBuild2DMipmaps(GL_TEXTURE_2D, 4, kCanvasSide, kCanvasSide, format, GL_UNSIGNED_BYTE,
                    r.canvas.data());
}

// Scene 1's state: lit, textured, depth-tested panels without blending.
void panel_state(const Resources& r) {
  glDisable(GL_BLEND);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_LIGHTING);
  glBindTexture(GL_TEXTURE_2D, r.texture);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
}

void panel_pair(const Resources& r) {
  glPushMatrix();
  glTranslatef(kPairSpread, 0, kPairDepth);
  glRotatef(kHalfTurnDeg, 0, 0, 1);
  glNormal3f(0, 0, 1);
  glCallList(r.panel);
  glPopMatrix();
  glPushMatrix();
  glTranslatef(-kPairSpread, 0, kPairDepth);
  glRotatef(kHalfTurnDeg, 0, 1, 0);
  glRotatef(kHalfTurnDeg, 0, 0, 1);
  glNormal3f(0, 0, -1);
  glCallList(r.panel);
  glPopMatrix();
}

// The wall walk of scene 1, centred for any size; 30 × 30 is the show's own.
void wall(const Resources& r, int columns, int rows, float depth, const char* matrix_label) {
  glTranslatef(0, 0, depth);
  glTranslatef(-kColumnStep * columns / 2, 0, 0);
  glTranslatef(0, -kRowStep * rows / 2, 0);
  for (int column = 0; column < columns; ++column) {
    glTranslatef(kColumnStep, 0, 0);
    for (int row = 0; row < rows; ++row) {
      glTranslatef(0, kRowStep, 0);
      if (matrix_label && column == columns / 2 && row == rows / 2) print_matrices(matrix_label);
      panel_pair(r);
    }
    glTranslatef(0, -kRowStep * rows, 0);
  }
  glTranslatef(kWallWalkBackX, 0, 0);
  glTranslatef(0, kWallWalkBackY, 0);
}

// One gravity particle `runs` runs into its life, as GravityParticle's motion gives it.
struct Particle {
  float x, y, z, red, green, blue, life;
};
Particle particle(Numbers& numbers, int frame, int index) {
  auto speed = [&numbers] {
    return static_cast<float>((static_cast<int>(numbers.next(2 * kSpeedSteps + 1)) - kSpeedSteps) *
                              kSpeedStep);
  };
  const float vx = speed(), vy = speed(), vz = speed();
  const int runs = 1 + (index + frame) % kLongestLifeRuns;
  const double n = runs;
  Particle p;
  p.x = static_cast<float>(kSpawn + n * vx);
  p.y = static_cast<float>(kSpawn + n * vy - kGravityStep * n * (n + 1) * (n + 2) / 6);
  p.z = static_cast<float>(n * vz);
  p.red = static_cast<float>(numbers.next(100) / 100.0);
  p.green = static_cast<float>(numbers.next(100) / 100.0);
  p.blue = static_cast<float>(numbers.next(100) / 100.0);
  p.life = static_cast<float>(kShortestLife + kLifeSpan * numbers.next(kDraws) / kDraws -
                              kBurnPerRun * n);
  return p;
}

// MotherParticle::Draw.
void draw_particle(const Resources& r, const Particle& p) {
  glPushMatrix();
  glTranslatef(p.x, p.y, p.z - kParticleDepth);
  glScalef(kParticleScale, kParticleScale, kParticleScale);
  glColor4f(p.red, p.green, p.blue, p.life);
  glCallList(r.quad);
  glPopMatrix();
}

// The particle window's loop: index by index, the four fountains side by side.
void fountains(const Resources& r, int frame, int per_fountain, const char* matrix_label) {
  Numbers numbers{static_cast<uint32_t>(frame) * kSeedPerFrame + 1u};
  glTranslatef(0, kFountainLift, 0);
  for (int i = 0; i < per_fountain; ++i) {
    glTranslatef(-kFountainStep * (kFountains - 1), 0, 0);
    for (int f = 0; f < kFountains; ++f) {
      if (f > 0) glTranslatef(kFountainStep, 0, 0);
      const Particle p = particle(numbers, frame, i * kFountains + f);
      if (matrix_label && i == 0 && f == kFountains - 1) {
        glPushMatrix();
        glTranslatef(p.x, p.y, p.z - kParticleDepth);
        glScalef(kParticleScale, kParticleScale, kParticleScale);
        print_matrices(matrix_label);
        glPopMatrix();
      }
      draw_particle(r, p);
    }
  }
}

}  // namespace

void set_up_gl() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(kFieldOfViewDeg, kAspect, kNearPlane, kFarPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glShadeModel(GL_SMOOTH);
  glClearDepth(1.0);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
}

Resources create_resources() {
  Resources r;
  r.canvas.assign(kCanvasSide * kCanvasSide, 0);
  glClearColor(0, 0, 0, 0);
  glGenTextures(1, &r.texture);
  glBindTexture(GL_TEXTURE_2D, r.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

  glLightfv(GL_LIGHT1, GL_AMBIENT, kStartAmbient);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, kWhite);
  glLightfv(GL_LIGHT1, GL_POSITION, kStartPosition);
  glLightfv(GL_LIGHT2, GL_AMBIENT, kStartAmbient);
  glEnable(GL_LIGHT1);
  glEnable(GL_LIGHT2);

  // The panel, call for call as the show compiles it: each cell's right-hand edge, bottom end
  // then top end, row after row, in one strip.
  r.panel = glGenLists(1);
  glNewList(r.panel, GL_COMPILE);
  glBegin(GL_TRIANGLE_STRIP);
  for (int i = 0; i < kPanelCells; ++i) {
    for (int j = 0; j < kPanelCells; ++j) {
      const double x = kCellSide * j + kPanelLow + kCellSide;
      glTexCoord2d(kCellTexture * j + kCellTexture, kCellTexture * i);
      glVertex3f(static_cast<GLfloat>(x), static_cast<GLfloat>(kCellSide * i + kPanelLow), 0);
      glTexCoord2d(kCellTexture * j + kCellTexture, kCellTexture * i + kCellTexture);
      glVertex3f(static_cast<GLfloat>(x),
                 static_cast<GLfloat>(kCellSide * i + kPanelLow + kCellSide), 0);
    }
  }
  glEnd();
  glEndList();

  r.quad = glGenLists(1);
  glNewList(r.quad, GL_COMPILE);
  glBegin(GL_TRIANGLE_STRIP);
  glVertex3f(kQuadHalfSide, kQuadHalfSide, 0);
  glVertex3f(-kQuadHalfSide, kQuadHalfSide, 0);
  glVertex3f(kQuadHalfSide, -kQuadHalfSide, 0);
  glVertex3f(-kQuadHalfSide, -kQuadHalfSide, 0);
  glEnd();
  glEndList();
  return r;
}

void begin_frame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glTranslatef(0, 0, kCameraBack);
  glPushMatrix();
}

void end_frame() {
  glPopMatrix();
}

void print_matrices(const char* label) {
  print_matrix(label, "modelview", GL_MODELVIEW_MATRIX);
  print_matrix(label, "projection", GL_PROJECTION_MATRIX);
}

// Angles that are not round, every axis special case with both signs, general axes (one of
// them too short to rotate about), uniform scales and glMultMatrixd with arbitrary doubles.
void exercise_matrices() {
  constexpr float kAngleStepDeg = 7.37f;
  constexpr float kFirstAngleDeg = -200.0f;
  constexpr GLfloat kAxes[][3] = {{0, 0, 1},  {0, 1, 0},    {1, 0, 0},     {0, 0, -1},
                                  {0, -1, 0}, {-1, 0, 0},   {1, 1, 0},     {0.3f, -0.5f, 0.8f},
                                  {2, 0, 0},  {0, 0, 0.5f}, {1e-5f, 0, 0}, {-0.2f, 0.9f, 0.1f}};
  constexpr int kAxisCount = sizeof kAxes / sizeof kAxes[0];
  const GLdouble skew[16] = {1.1,   0.2,  -0.3, 0, 0.05, 0.9,  0.15,   0,
                             -0.25, 0.35, 1.3,  0, 3.75, -2.5, -7.125, 1};
  constexpr float kStepX = 0.1f;    // units per exercise
  constexpr float kStepY = -0.37f;  // units per exercise
  constexpr float kStepZ = -0.5f;   // units per exercise
  constexpr int kTimeStepMs = 997;  // show time per exercise, for the turning angle
  char label[32];
  for (int k = 0; k < kMatrixExercises; ++k) {
    const GLfloat* axis = kAxes[k % kAxisCount];
    glLoadIdentity();
    glTranslatef(kStepX * k, kStepY * k, kCameraBack + kStepZ * k);
    glRotatef(kFirstAngleDeg + kAngleStepDeg * k, axis[0], axis[1], axis[2]);
    if (k % 3 == 0) glScalef(kParticleScale, kParticleScale, kParticleScale);
    if (k % 5 == 0) glMultMatrixd(skew);
    glPushMatrix();
    glRotatef(kHalfTurnDeg, 0, 1, 0);
    glRotatef(static_cast<GLfloat>((k * kTimeStepMs - kTurnStartMs) / kTurnMsPerDegree), 0, 1, 0);
    std::snprintf(label, sizeof label, "exercise-%03d", k);
    print_matrices(label);
    glPopMatrix();
  }
  glLoadIdentity();
}

void draw_wall(Resources& r, int frame, int columns, int rows, float depth) {
  panel_state(r);
  update_canvas(r, frame, GL_RGBA);
  wall(r, columns, rows, depth, frame == 0 ? "wall" : nullptr);
}

// The light step at the end of scene 1, under the matrix the wall walk leaves.
void move_lights(int show_time_ms) {
  const double orbit = show_time_ms / kLightOrbitMsPerRadian;
  const GLfloat light1[4] = {static_cast<GLfloat>(kLightOrbitRadius * std::sin(orbit)),
                             static_cast<GLfloat>(kLightOrbitRadius * std::cos(orbit)), 0.0f, 1.0f};
  glLightfv(GL_LIGHT1, GL_POSITION, light1);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, kWhite);
  glLightfv(GL_LIGHT2, GL_POSITION, kLight2Position);
  glLightfv(GL_LIGHT2, GL_DIFFUSE, kLight2Diffuse);
}

// The rotation window: two pairs back to back about the vertical axis, the canvas painted and
// uploaded again between them.
void draw_turning_pairs(Resources& r, int frame, int show_time_ms) {
  panel_state(r);
  glRotatef(static_cast<GLfloat>((show_time_ms - kTurnStartMs) / kTurnMsPerDegree), 0, 1, 0);
  print_matrices("turning");
  update_canvas(r, frame, GL_RGBA);
  panel_pair(r);
  glTranslatef(1, 0, 0);
  glRotatef(kHalfTurnDeg, 0, 1, 0);
  update_canvas(r, frame + 1, GL_RGBA);
  panel_pair(r);
}

// The particle window: recoloured lights, one pair, then additive particles lit through the
// pair's last normal (0, 0, −1), which glScalef(0.08) lengthens 12.5-fold.
void draw_lit_particles(Resources& r, int frame, int per_fountain, bool depth_test_first) {
  glLightfv(GL_LIGHT1, GL_AMBIENT, kParticleAmbient);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, kParticleDiffuse);
  glLightfv(GL_LIGHT2, GL_AMBIENT, kParticleAmbient);
  glLightfv(GL_LIGHT2, GL_DIFFUSE, kParticleDiffuse);
  panel_state(r);
  if (!depth_test_first) glDisable(GL_DEPTH_TEST);
  update_canvas(r, frame, GL_RGBA);
  panel_pair(r);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  fountains(r, frame, per_fountain, "particle");
}

// Not a step of the show: the same particles unlit, so that their colours, alphas above 1 and
// below 0 (clamped) and the additive blend weighted by alpha show.
void draw_unlit_particles(Resources& r, int frame, int per_fountain) {
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  fountains(r, frame, per_fountain, nullptr);
}

// Scene 4: one unlit panel from the canvas read as packed 3-byte texels, tinted by the colour
// the last particle left current.
void draw_rgb_panel(Resources& r, int frame) {
  glDisable(GL_BLEND);
  glShadeModel(GL_SMOOTH);
  glBindTexture(GL_TEXTURE_2D, r.texture);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  paint_canvas(r.canvas, frame);
  glTranslatef(0, 0, kCameraBack);
  gluBuild2DMipmaps(GL_TEXTURE_2D, 4, kCanvasSide, kCanvasSide, GL_RGB, GL_UNSIGNED_BYTE,
                    r.canvas.data());
  glPushMatrix();
  glRotatef(kHalfTurnDeg, 0, 0, 1);
  glNormal3f(0, 0, 1);
  glCallList(r.panel);
  glPopMatrix();
}

void draw_immediate(Resources& r, int frame) {
  constexpr int kStripVertices = 24;
  constexpr float kStripLeft = -2.0f;   // units
  constexpr float kStripStep = 0.18f;   // units between vertices
  constexpr float kStripHeight = 0.8f;  // units
  constexpr float kDepth = -5.0f;       // units
  constexpr float kTiltDeg = 35.0f;
  constexpr float kStretchX = 1.5f;  // a non-uniform scale: normals need the inverse transpose
  constexpr float kSquashY = 0.5f;
  constexpr float kBend = 0.3f;  // radians of normal turn per vertex
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glBindTexture(GL_TEXTURE_2D, r.texture);
  glEnable(GL_TEXTURE_2D);
  update_canvas(r, frame, GL_RGBA);
  for (int lit = 0; lit < 2; ++lit) {
    lit ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
    glPushMatrix();
    glTranslatef(0, lit ? 1.0f : -1.5f, kDepth);
    if (lit) {
      glRotatef(kTiltDeg, 1, 1, 0);
      glScalef(kStretchX, kSquashY, 1);
    }
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i < kStripVertices; ++i) {
      const float share = static_cast<float>(i) / (kStripVertices - 1);
      glColor4f(share, 1 - share, 0.5f, 1);
      glNormal3f(std::sin(kBend * i), 0, std::cos(kBend * i));
      glTexCoord2d(share, i % 2);
      glVertex3f(kStripLeft + kStripStep * i, (i % 2) * kStripHeight, 0);
    }
    glEnd();
    glPopMatrix();
  }
}

void draw_bench_frame(Resources& r, int frame, bool panels, bool particles) {
  panel_state(r);
  update_canvas(r, frame, GL_RGBA);
  glPushMatrix();
  if (panels) wall(r, kBenchColumns, kBenchRows, kBenchWallDepth, nullptr);
  move_lights(kBenchShowTimeMs);
  glPopMatrix();
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
  if (particles) fountains(r, frame, kBenchParticlesPerFountain, nullptr);
}

}  // namespace test_scene
