// The program's single window, its procedure and the key state it keeps.
#pragma once

#include <cstdint>

#include "gfx/win32.h"

// The handle of the one top-level window; set once by WinMain.
extern HWND MainWindow;

// 1 while the key with that virtual-key code is down, 0 otherwise. Written
// only by WndProc; readers treat any non-zero entry as held.
extern uint8_t KeyStateTable[256];

constexpr const char* WindowClassName = "Occlusion Culling";

// The client area asked for before start-up; 0 by 0 (the default) keeps the
// window's outer size of 1024 by 768, frame included.
struct WindowSettingsRecord {
  int ClientWidth;
  int ClientHeight;
};
extern WindowSettingsRecord WindowSettings;

// Key messages keep KeyStateTable; a key's first key-down and its key-up,
// typed characters and button presses and releases are held for the frame
// (HoldInput), which hands them to the panel and PressKey; mouse moves and
// the wheel go to the panel at once, and a move with the right button held
// or mouse-look on turns the camera; size changes (restored or maximised) and
// the end of a move or size drag run CheckResize; WM_DESTROY drops the held input,
// runs Cleanup and requests the quit, without the default handling.
LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Mouse-look on or off: while on, every mouse move turns and tilts the
// camera as a right-button drag does, from the pointer's position at the
// previous mouse message. Off at start.
void ToggleMouseLook();

// Start-up, the message loop and the end. Returns the process exit status:
// 0 after a normal end, 1 when start-up failed (after one line on stderr).
int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int showCommand);
