// Values the GL layer does not implement stop the program with a message naming the call,
// instead of drawing something else than desktop GL would. The case comes as the argument;
// layer.mjs runs each and expects that message.
#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kSide = 64;  // pixels: any mode will do
constexpr int kColourBits = 32;

}  // namespace

int main(int argc, char** argv) {
  SDL_Init(SDL_INIT_VIDEO);
  SDL_SetVideoMode(kSide, kSide, kColourBits, SDL_OPENGL);
  const char* which = argc > 1 ? argv[1] : "";
  std::printf("case %s\n", which);
  if (!std::strcmp(which, "cull-face")) glEnable(GL_CULL_FACE);
  if (!std::strcmp(which, "quads")) glBegin(GL_QUADS);
  if (!std::strcmp(which, "light0")) glEnable(GL_LIGHT0);
  if (!std::strcmp(which, "list-state")) {
    glNewList(glGenLists(1), GL_COMPILE);
    glTranslatef(1, 0, 0);
  }
  std::printf("case %s went through\n", which);
  return 0;
}
