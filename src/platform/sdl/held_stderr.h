// Standard error held back while the window system opens: the libraries
// under SDL (libGL, libEGL, Mesa's loader, Wayland's client) print their own
// lines there as they probe, several of them for one failure, where the
// program says one line of its own.
#pragma once

// While one lives, what anything in the process writes on standard error is
// kept aside. Release() writes it out as it came (an opening that worked
// loses no warning); destroyed unreleased, it is dropped.
class HeldStandardError {
 public:
  HeldStandardError();
  ~HeldStandardError();
  HeldStandardError(const HeldStandardError&) = delete;
  HeldStandardError& operator=(const HeldStandardError&) = delete;
  void Release();
};

// The descriptor of the process's real standard error, held or not: for a
// last line written where the process must end at once.
int RealStandardError();
