#include "app/window.h"

#include "app/live_keys.h"
#include "gfx/device.h"

HWND MainWindow = nullptr;
WindowSettingsRecord WindowSettings{0, 0};
uint8_t KeyStateTable[256] = {};

namespace {

void SetKeyState(WPARAM virtualKey, uint8_t state) {
  // Codes of 256 and above lie outside the table and change nothing.
  if (virtualKey < sizeof KeyStateTable) KeyStateTable[virtualKey] = state;
}

}  // namespace

LRESULT WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      Cleanup();
      PostQuitMessage(0);
      return 0;
    case WM_SIZE:
      if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED) CheckResize();
      break;
    case WM_KEYDOWN:
      // A key already held is repeating.
      if (wParam < sizeof KeyStateTable && !KeyStateTable[wParam]) PressKey(wParam);
      SetKeyState(wParam, 1);
      break;
    case WM_KEYUP:
      SetKeyState(wParam, 0);
      break;
    case WM_EXITSIZEMOVE:
      CheckResize();
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
