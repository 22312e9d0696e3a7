// Calls that a port might reach for and the GL layer does not implement. Linked against the
// layer, this program must not link: run.sh checks that every one of them is reported as an
// undefined symbol rather than quietly bound to emscripten's own WebGL or legacy-GL functions.
#include <GL/gl.h>
#include <GL/glu.h>

int main() {
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glScissor(0, 0, 1, 1);
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, viewport);
  glVertex2f(0, 0);
  glColor3f(1, 1, 1);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, nullptr);
  glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 1, 1, 0);
  glFrustum(-1, 1, -1, 1, 1, 10);
  gluLookAt(0, 0, 0, 0, 0, -1, 0, 1, 0);
  glFinish();
  return 0;
}
