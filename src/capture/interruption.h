// Interrupting a capture: Ctrl-C (SIGINT), a polite kill (SIGTERM) and a closed terminal (SIGHUP)
// end it the way Escape or closing its window does, with the partial output removed, within a
// fraction of a second whatever ffmpeg is doing: the frame loop looks after each frame, and a wait
// on ffmpeg gives up and ends it. On Windows, closing the console window (and logging off or
// shutting down) interrupts the capture as Ctrl-C does. The handlers are the capture's own from
// the start, before any output exists, so no such signal can end the process with half-written
// files left behind.
#pragma once

// Installs the handlers.
void catch_interruptions();

// True once a stop request has arrived.
bool interrupted();
