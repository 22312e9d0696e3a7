// Building the show: picture, canvas, texture, lights, the panel, the particle pools and the
// music, in that order. Show time starts only when everything is loaded.
#include "show/intro.h"

#include <string>

#include "platform/platform.h"

namespace {

constexpr int kPanelCells = 10;        // the panel is a 10 × 10 grid over the square −1 … 1
constexpr double kPanelCell = 0.2;     // cell size in panel units
constexpr double kPanelTexCell = 0.1;  // cell size in texture coordinates
constexpr double kPanelLeft = -1.0;

constexpr GLfloat kConstructionAmbient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
constexpr GLfloat kConstructionDiffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr GLfloat kConstructionPosition[4] = {5.0f, 2.0f, -10.0f, 1.0f};  // in eye coordinates

}  // namespace

std::string music_beside(const std::string& picture_path) {
  return picture_path.substr(0, picture_path.size() - std::string(kPictureFile).size()) +
         kMusicFile;
}

namespace {

SDL_Surface* load_picture(std::string* music_path) {
  const std::vector<std::string> places = Data_File_Candidates(kPictureFile);
  // The first place where something is under the picture's name decides: a folder or a FIFO there
  // is named for what it is rather than passed over.
  std::string path;
  for (const std::string& place : places) {
    const std::string not_a_file = Not_A_File(place);
    if (!not_a_file.empty()) throw show_error(not_a_file);
    if (!First_Existing({place}).empty()) {
      path = place;
      break;
    }
  }
  if (path.empty()) throw show_error("cannot find the picture: tried " + Join_Places(places));
  *music_path = music_beside(path);
  std::string error;
  SDL_Surface* picture = Load_Picture(path, &error);
  if (picture == nullptr) throw show_error(error);
  return picture;
}

// The whole track decoded into memory, or null (after one warning) when there is no sound.
Mix_Chunk* load_music(const std::string& path) {
  Audio_Format mixer;
  if (!Opened_Audio_Format(&mixer)) return nullptr;  // already warned
  std::string error;
  Mix_Chunk* track = Load_Track(path, mixer, &error);
  if (track == nullptr) Complain("no sound: %s", error.c_str());
  return track;
}

// One triangle strip of 200 vertices: for each cell, row by row, the lower and upper end of its
// right-hand edge. The left edge x = −1 is never emitted, and the strip runs on from row to row.
void compile_panel(GLuint list) {
  glNewList(list, GL_COMPILE);
  glBegin(GL_TRIANGLE_STRIP);
  for (int i = 0; i < kPanelCells; ++i) {
    for (int j = 0; j < kPanelCells; ++j) {
      glTexCoord2d(kPanelTexCell * j + kPanelTexCell, kPanelTexCell * i);
      glVertex3f(kPanelCell * j + kPanelLeft + kPanelCell, kPanelCell * i + kPanelLeft, 0);
      glTexCoord2d(kPanelTexCell * j + kPanelTexCell, kPanelTexCell * i + kPanelTexCell);
      glVertex3f(kPanelCell * j + kPanelLeft + kPanelCell, kPanelCell * i + kPanelLeft + kPanelCell,
                 0);
    }
  }
  glEnd();
  glEndList();
}

}  // namespace

intro::intro() : particles1(), particles2(), particles3(), particles4() {
  Keep_Freed_Memory();
  std::string music_path;
  picture = load_picture(&music_path);
  canvas = Create_Canvas(kCanvasSize);
  if (canvas == nullptr)
    throw show_error(std::string("cannot create the canvas: ") + SDL_GetError());
  last_clear = 0;
  glClearColor(0, 0, 0, 0);

  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

  glLightfv(GL_LIGHT1, GL_AMBIENT, kConstructionAmbient);
  glLightfv(GL_LIGHT1, GL_DIFFUSE, kConstructionDiffuse);
  glLightfv(GL_LIGHT1, GL_POSITION, kConstructionPosition);
  glLightfv(GL_LIGHT2, GL_AMBIENT, kConstructionAmbient);
  glEnable(GL_LIGHT1);
  glEnable(GL_LIGHT2);

  grid_list = glGenLists(1);
  compile_panel(grid_list);

  {
    const GravityParticle prototype;  // compiles the particle quad; spent, so each copy respawns
    for (auto* pool : {&particles1, &particles2, &particles3, &particles4})
      pool->reserve(kPoolSize);
    for (int i = 0; i < kPoolSize; ++i) {
      particles1.push_back(prototype);
      particles2.push_back(prototype);
      particles3.push_back(prototype);
      particles4.push_back(prototype);
    }
  }

  music = load_music(music_path);
  std::string error;
  if (music != nullptr && !Play_Track(music, kMusicVolume, &error)) {
    Complain("no sound: cannot play %s: %s", music_path.c_str(), error.c_str());
  }
  start_ticks = demo_clock.Ticks();
}

// Only the pools are freed (in reverse order); surfaces, texture, lists and music last until the
// process ends, after SDL_Quit has closed the display and the audio device.
intro::~intro() = default;
