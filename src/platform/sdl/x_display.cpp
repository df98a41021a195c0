#include "platform/sdl/x_display.h"

#include <X11/Xlib.h>
#include <errno.h>  // program_invocation_short_name
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/sdl/held_stderr.h"

namespace {

std::string FirstError;
XErrorHandler PreviousHandler = nullptr;
Display* Watch = nullptr;  // the connection that tells whether the display is gone
char LostLine[512];        // the line for a fault with the display gone, made beforehand

void MakeLostLine(const char* displayName) {
  std::snprintf(LostLine, sizeof LostLine, "%s: lost the connection to the X display \"%s\"\n",
                program_invocation_short_name, displayName);
}

// Only what is safe where the connection died or inside a signal handler:
// one write, then _exit.
[[noreturn]] void EndLost() {
  (void)!write(RealStandardError(), LostLine, std::strlen(LostLine));
  _exit(1);
}

int OnLostDisplay(Display* display) {
  MakeLostLine(display ? DisplayString(display) : "");
  EndLost();
}

// The server closed the watching connection: it has nothing to send it
// otherwise, so readable with nothing to read means gone.
bool DisplayGone() {
  pollfd watched{ConnectionNumber(Watch), POLLIN, 0};
  char byte;
  return poll(&watched, 1, 0) == 1 && recv(watched.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

// Installed to run once (SA_RESETHAND): returning faults again, with the
// default action.
void OnFault(int) {
  if (Watch && DisplayGone()) EndLost();
}

void SetFaultAction(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = handler == SIG_DFL ? 0 : SA_RESETHAND;
  sigaction(SIGSEGV, &action, nullptr);
  sigaction(SIGBUS, &action, nullptr);
}

int KeepError(Display* display, XErrorEvent* event) {
  if (!FirstError.empty()) return 0;
  char name[128] = "";
  XGetErrorText(display, event->error_code, name, sizeof name);
  FirstError = std::string("X error ") + name + " from request " +
               std::to_string(event->request_code) + "." + std::to_string(event->minor_code);
  return 0;
}

}  // namespace

void EndOnLostXDisplay() { XSetIOErrorHandler(OnLostDisplay); }

void WatchXDisplayForFaults() {
  if (Watch) return;
  Watch = XOpenDisplay(nullptr);
  if (!Watch) return;
  MakeLostLine(DisplayString(Watch));
  SetFaultAction(OnFault);
}

void StopWatchingXDisplay() {
  if (!Watch) return;
  SetFaultAction(SIG_DFL);
  XCloseDisplay(Watch);
  Watch = nullptr;
}

XErrorsKept::XErrorsKept() {
  FirstError.clear();
  PreviousHandler = XSetErrorHandler(KeepError);
}

XErrorsKept::~XErrorsKept() { XSetErrorHandler(PreviousHandler); }

const std::string& XErrorsKept::First() const { return FirstError; }
