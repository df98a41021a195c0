/*
 * Maps a virtual key to one action through a single switch; most cases flip a view flag or call
 * the toggle that owns the state. Letter keys have their capital's character code, so 'C' matches
 * with or without Shift.
 */
#include "app/live_keys.h"

#include "app/window.h"
#include "camera/camera_recording.h"
#include "panel/debug_panel.h"
#include "render/detail_choice.h"
#include "render/screenshot.h"
#include "view/comparison.h"
#include "view/view_modes.h"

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
    case 'T':
      ToggleMouseLook();
      break;
    case 'X':
      RequestComparison();
      // Opens the panel if it is hidden; an unconditional toggle would close one already showing.
      if (!ViewModes.Panel) ToggleDebugPanel();
      break;
    case 'R':
      ToggleCameraRecording();
      break;
    case 'O':
      ToggleDetailLevels();
      break;
    case 'N':
      DetailSettings.Tinted = !DetailSettings.Tinted;
      break;
    case VK_ESCAPE:
      // DeliverHeldInput returns false right after this key, so no frame follows.
      DestroyWindow(MainWindow);
      break;
    default:
      break;
  }
}
