// Inside the recording platform only: what a window handle stands for.
#pragma once

#include <string>

#include "gfx/win32.h"

struct WindowRecord {
  std::string name;
  WNDPROC procedure = nullptr;
  bool shown = false;
  bool destroyed = false;
};

namespace null_platform {

// The client size every window reports (see SetClientSize).
void ClientSize(UINT* width, UINT* height);
// The handle GetModuleHandleA gives the program.
HINSTANCE ModuleHandle();

}  // namespace null_platform
