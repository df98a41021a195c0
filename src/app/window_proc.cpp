/*
 * Sorts window messages by when they may act: keys, characters and buttons wait for the frame
 * through HoldInput, while mouse moves and the wheel act at once. Two records outlive a message:
 * KeyStateTable, which the frame and the mouse turn read, and MouseLook, which gives the next move
 * its starting point. Except for WM_DESTROY, messages also go on to the default procedure.
 */
#include "app/window.h"

#include "app/held_input.h"
#include "app/lifecycle.h"
#include "camera/camera.h"
#include "panel/panel_input.h"

HWND MainWindow = nullptr;
WindowSettingsRecord WindowSettings{0, 0};
uint8_t KeyStateTable[256] = {};

namespace {

void SetKeyState(WPARAM virtualKey, uint8_t state) {
  // Codes of 256 and above lie outside the table and change nothing.
  if (virtualKey < sizeof KeyStateTable) KeyStateTable[virtualKey] = state;
}

// The right-button drag and the mouse-look (T): where the pointer was at
// the last message of either.
struct MouseLookRecord {
  bool Dragging;
  bool On;  // T: every move turns, without a button
  int X, Y;
};
MouseLookRecord MouseLook{};

// The signed 16-bit cast keeps a pointer left of the client area negative: a low word of 0xFFFF
// gives -1, not 65535.
int PointerX(LPARAM lParam) { return static_cast<int16_t>(lParam & 0xFFFF); }
int PointerY(LPARAM lParam) { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }

void MouseLookMessage(UINT message, LPARAM lParam) {
  const int x = PointerX(lParam), y = PointerY(lParam);
  if (message == WM_RBUTTONDOWN) MouseLook.Dragging = true;
  if (message == WM_RBUTTONUP) MouseLook.Dragging = false;
  if (message == WM_MOUSEMOVE && (MouseLook.Dragging || MouseLook.On))
    TurnCameraByMouse(x - MouseLook.X, y - MouseLook.Y, KeyStateTable);
  // Stored even when nothing turned, so a drag starts from its press: pressed at x 100 and moved
  // to 110, it turns by 10 pixels.
  MouseLook.X = x;
  MouseLook.Y = y;
}

}  // namespace

void ToggleMouseLook() { MouseLook.On = !MouseLook.On; }

LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      DropHeldInput();
      Cleanup();
      PostQuitMessage(0);
      return 0;
    case WM_SIZE:
      if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) CheckResize();
      break;
    case WM_KEYDOWN:
      // A key already held is repeating.
      if (wParam < sizeof KeyStateTable && !KeyStateTable[wParam])
        HoldInput(message, wParam, lParam);
      // Set after the test above, which needs the key's state from before this message to tell a
      // first press from a repeat.
      SetKeyState(wParam, 1);
      break;
    case WM_KEYUP:
      HoldInput(message, wParam, lParam);
      SetKeyState(wParam, 0);
      break;
    case WM_MOUSEMOVE:
      MouseLookMessage(message, lParam);
      PanelMessage(message, wParam, lParam);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      MouseLookMessage(message, lParam);
      HoldInput(message, wParam, lParam);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_CHAR:
      HoldInput(message, wParam, lParam);
      break;
    case WM_MOUSEWHEEL:
      PanelMessage(message, wParam, lParam);
      break;
    case WM_EXITSIZEMOVE:
      CheckResize();
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
