// Interrupting a capture: Ctrl-C (SIGINT) and a polite kill (SIGTERM) end it the way Escape or
// closing its window does, after the frame in hand, with the partial output removed. The handlers
// are the capture's own from the start, before any output exists, so no signal can end the process
// with half-written files left behind. On Windows, closing the console window (and logging off or
// shutting down) interrupts the capture as Ctrl-C does.
#pragma once

// Installs the handlers for SIGINT and SIGTERM.
void catch_interruptions();

// True once either signal has arrived.
bool interrupted();
