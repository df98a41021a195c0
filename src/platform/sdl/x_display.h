// The X display behind SDL's X11 driver, as far as the window system must
// know it: how its failures end the program.
#pragma once

#include <string>

// For the rest of the process: a connection to the X display that breaks
// (the server ended or was killed, at any time, inside any library) ends the
// process at once with status 1 and one line naming the display on standard
// error. No exit handler runs: the libraries' own would talk to the dead
// connection.
void EndOnLostXDisplay();

// From window creation until the window is destroyed: a fault inside a
// library while the X display is gone (its GLX and EGL code reads replies
// that never came) ends the process as a lost connection does. A fault with
// the display still there stays the crash it is. Needs a connection of its
// own to the display, to tell; without one nothing is watched.
void WatchXDisplayForFaults();
void StopWatchingXDisplay();

// While one lives, X protocol errors are kept, not printed on several lines
// with the process ended as Xlib does by default: a window system call that
// fails says why in its own one line.
class XErrorsKept {
 public:
  XErrorsKept();
  ~XErrorsKept();
  XErrorsKept(const XErrorsKept&) = delete;
  XErrorsKept& operator=(const XErrorsKept&) = delete;
  // "X error <name> from request <major>.<minor>" of the first error kept,
  // or empty.
  const std::string& First() const;
};
