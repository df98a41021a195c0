/*
 * Carries out the keys that act once per press and holds the help text. PressKey takes the code
 * WndProc passes at a first key-down and flips a flag in ViewModes, calls another module or closes
 * the window. The camera reads held keys such as W from KeyStateTable instead.
 */
#include "app/live_keys.h"

#include "app/window.h"
#include "panel/debug_panel.h"
#include "render/screenshot.h"
#include "render/view_modes.h"

// KeyList cuts this at newlines, so each entry, the last included, must end in one.
const char KeyHelpText[] =
    "W / S: slide forward / back\n"
    "A / D: slide left / right\n"
    "J / L: turn left / right\n"
    "I / K: tilt up / down\n"
    "M: write the occlusion buffer to buffer.bmp while held\n"
    "C: next visibility strategy\n"
    "F: freeze / thaw the culling camera\n"
    "B: show / hide the occlusion buffer\n"
    "H: show / hide this help\n"
    "V: show / hide the culled trees (red: hidden by occlusion, orange: outside the frustum)\n"
    "G: show / hide the debug panel\n"
    "P: save a screenshot to screenshot-<n>.png\n"
    "Right mouse button held: the mouse turns and tilts the camera\n"
    "Shift held: W / A / S / D and the mouse faster\n"
    "Escape: quit\n";

void PressKey(WPARAM virtualKey) {
  switch (virtualKey) {
    case 'C':
      CycleVisibilityStrategy();
      break;
    case 'F':
      ToggleCullingCamera();
      break;
    case 'B':
      ViewModes.BufferInset = !ViewModes.BufferInset;
      break;
    case 'H':
      ViewModes.Help = !ViewModes.Help;
      break;
    case 'V':
      ViewModes.CulledTrees = !ViewModes.CulledTrees;
      break;
    case 'G':
      ToggleDebugPanel();
      break;
    case 'P':
      RequestScreenshot();
      break;
    case VK_ESCAPE:
      // This brings WM_DESTROY to WndProc, which runs Cleanup and posts the quit, so nothing
      // afterwards may use the window.
      DestroyWindow(MainWindow);
      break;
    default:
      break;
  }
}
