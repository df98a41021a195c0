#include "platform/sdl/held_stderr.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace {

int SavedError = -1;  // the real standard error while held
int Held = -1;        // the file in memory it goes to meanwhile

void CopyHeldOut() {
  char buffer[4096];
  off_t at = 0;
  for (ssize_t n; (n = pread(Held, buffer, sizeof buffer, at)) > 0; at += n)
    (void)!write(STDERR_FILENO, buffer, static_cast<size_t>(n));
}

// Standard error back where it was, with what was held written out or not.
void Restore(bool writeOut) {
  if (SavedError < 0) return;
  std::fflush(stderr);
  dup2(SavedError, STDERR_FILENO);
  if (writeOut) CopyHeldOut();
  close(SavedError);
  close(Held);
  Held = SavedError = -1;
}

}  // namespace

HeldStandardError::HeldStandardError() {
  std::fflush(stderr);
  Held = memfd_create("held-stderr", MFD_CLOEXEC);
  SavedError = Held < 0 ? -1 : fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (SavedError < 0 || dup2(Held, STDERR_FILENO) < 0) {
    if (Held >= 0) close(Held);
    if (SavedError >= 0) close(SavedError);
    Held = SavedError = -1;
  }
}

HeldStandardError::~HeldStandardError() { Restore(false); }

void HeldStandardError::Release() { Restore(true); }

int RealStandardError() { return SavedError >= 0 ? SavedError : STDERR_FILENO; }
