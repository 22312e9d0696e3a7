// A framebuffer object: a picture of its own that OpenGL draws into in the window's place.
//
// GL_EXT_framebuffer_object, which every current driver has (Mesa's and wine's included), binds
// a framebuffer with a colour and a depth renderbuffer of any size up to the driver's limit; bound,
// it takes every draw and every read in place of the window's drawable. The depth renderbuffer has
// as many bits as the window's depth buffer, so that the depth test decides as it does on screen.
// Windows' opengl32.dll exports none of the extension's entry points: SDL looks them up in the
// driver. Two callers share this: the desktop's smaller frames (sdl/offscreen_frame.cpp) and the
// capture's frames larger than the screen. The desktop ports implement it (sdl/); the browser,
// which needs neither, does not.
#pragma once

#include <SDL/SDL_opengl.h>

constexpr char kFramebufferObjectExtension[] = "GL_EXT_framebuffer_object";

// A framebuffer object and its two renderbuffers; all 0 while there is none.
struct Framebuffer_Object {
  GLuint framebuffer = 0;
  GLuint colour = 0;
  GLuint depth = 0;
};

// Whether the driver names `extension`: a whole word of its extension string.
bool Has_GL_Extension(const char* extension);

// Whether the driver names GL_EXT_framebuffer_object and SDL finds all its entry points, which
// the calls below use. Asks the driver again at each call.
bool Framebuffer_Objects_Offered();

// Makes a `width` × `height` framebuffer object (RGBA8 colour; 16 depth bits where the window has
// no more, 24 otherwise) and binds it. False when the driver refuses it (incomplete, or an OpenGL
// error): then nothing is left made, and *object is all 0. Only after Framebuffer_Objects_Offered
// said yes, with no framebuffer object bound (the depth bits are the window's).
bool Make_Framebuffer_Object(int width, int height, Framebuffer_Object* object);

// Binds `framebuffer` to `target` (GL_FRAMEBUFFER_EXT: drawing and reading); 0 is the window's.
void Bind_Framebuffer(GLuint framebuffer, GLenum target = GL_FRAMEBUFFER_EXT);

// Binds the window's drawable and deletes `object`, leaving it all 0; nothing when it is all 0.
void Release_Framebuffer_Object(Framebuffer_Object* object);
