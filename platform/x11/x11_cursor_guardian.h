#pragma once
// The cursor guardian: a small process of its own that outlives the program, with its own X
// connection, so that cursors the program installed never outlive it. Installed cursors stay in
// the X server after the client that made them is gone; an orderly quit puts the theme's own
// back itself, but a kill -9 or a crash cannot. The program starts the guardian before it first
// changes a cursor and keeps the write end of a pipe to it; the guardian waits on the read end:
//   - "done" (a byte 'd', then the end of the pipe): the program ended in order and put
//     everything back itself; the guardian exits at once, touching nothing;
//   - the end of the pipe without it: the program is gone for another reason (killed, crashed,
//     ended abruptly). The guardian puts the theme's own cursor back under every X name, gives
//     the root window back what it had (as a launch after a kill would), says so on standard
//     error and in the system log, and exits;
//   - its X connection breaking: the X server is gone and with it every cursor; it exits.
// It does no other work: no events are read while it waits.

#include <string>

namespace vd {

// The guardian's whole life, waiting on `watchFd` (a pipe's read end) with a connection of its
// own to the X display `displayName`. Returns the process's exit status: 0 after a wait that
// ended in any of the ways above, 1 when the display cannot be opened.
int runX11CursorGuardian(int watchFd, const std::string& displayName);

} // namespace vd
