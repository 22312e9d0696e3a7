// The render target: where the show's pixels go when it is drawn with fewer of them than the
// output's box has, and how they get into the box.
//
// At the box's own size the show is drawn straight into the drawable, exactly as it always was:
// no extra pass, no extra call. At a smaller render size (shell/render_size.h) there are three
// ways, the first that the platform offers:
// - the drawable's own pixels: a page's canvas gets a drawing buffer of the render size, and the
//   browser scales it to the canvas's size on the page, as it scales any canvas;
// - a framebuffer object (GL_EXT_framebuffer_object) of the render size takes the show's drawing,
//   and a blit (GL_EXT_framebuffer_blit) scales it into the box with linear filtering;
// - without those extensions the show is drawn into the lower-left corner of the back buffer,
//   copied into a texture, and the texture is drawn over the box, filtered linearly, with all the
//   GL state the show left saved around the pass.
// The bars keep the clear colour, black, as before.
#pragma once

#include "shell/render_size.h"

// How a frame drawn at less than the box gets there.
enum class Render_Way { straight, drawing_buffer, framebuffer, copy };

// Draws the coming frame at `size` (the box's own size: straight into the drawable, as ever).
// Call it before the frame is drawn.
void Begin_Render(const Render_Size& size);

// Brings the frame drawn since Begin_Render into the box; call it before the swap.
void Finish_Render();

// The way of the frame in progress, or of the last one.
Render_Way Current_Render_Way();
