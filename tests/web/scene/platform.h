// What the test programs do differently on Linux and in the browser, behind one set of calls:
// where the arguments come from, the end of a frame and handing its pixels to the test, reading
// the Escape key, waiting for the GPU and the clock. Linux reads the back buffer with
// glReadPixels and writes a file; the browser reads the WebGL drawing buffer in the same frame
// and hands the pixels to the page, which posts them to the test's server.
#pragma once

namespace test_platform {

// Keeps the arguments: the folder for frames on Linux, flags in both.
void start(int argc, char** argv);
bool has_flag(const char* flag);
// Prints what kind of GL context the video mode gave.
void describe_context();
// Ends the frame: the picture goes to the screen (SDL_GL_SwapBuffers). With a name, its pixels go
// to the test too, RGBA rows from the bottom up: on Linux read from the back buffer before the
// swap, in the browser from the drawing buffer after it (there the swap draws what the GL layer
// holds back, and the drawing buffer stays until control returns to the browser).
void swap_buffers(const char* grab_name = nullptr);
bool escape_down();
// Returns once the GPU has drawn everything sent so far.
void finish_gl();
double now_ms();
// Tells the test that the program is done.
void done();

}  // namespace test_platform
