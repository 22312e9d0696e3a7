// What the test programs do differently on Linux and in the browser, behind one set of calls:
// where the arguments come from, handing a drawn frame's pixels to the test, reading the Escape
// key, waiting for the GPU and the clock. Linux reads the back buffer with glReadPixels and
// writes a file; the browser reads the WebGL drawing buffer in the same frame and hands the
// pixels to the page, which posts them to the test's server.
#pragma once

namespace test_platform {

// Keeps the arguments: the folder for frames on Linux, flags in both.
void start(int argc, char** argv);
bool has_flag(const char* flag);
// Prints what kind of GL context the video mode gave.
void describe_context();
// The pixels of the frame drawn so far, as RGBA rows from the bottom up, named for the test.
void grab_frame(const char* name);
bool escape_down();
// Returns once the GPU has drawn everything sent so far.
void finish_gl();
double now_ms();
// Tells the test that the program is done.
void done();

}  // namespace test_platform
