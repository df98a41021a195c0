#include "app/live_keys.h"

#include "render/view_modes.h"

const char KeyHelpText[] =
    "W / S: slide forward / back\n"
    "A / D: slide left / right\n"
    "J / L: turn left / right\n"
    "I / K: tilt up / down\n"
    "M: write the occlusion buffer to buffer.bmp while held\n"
    "C: next visibility strategy\n"
    "F: freeze / thaw the culling camera\n"
    "B: show / hide the occlusion buffer\n"
    "H: show / hide this help\n";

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
    default:
      break;
  }
}
