// The program's lifetime, in its order: the device and what lives on it made
// at start-up, rebuilt around a reset after a size change, and released at
// the end.
#pragma once

#include "gfx/result.h"

// How the device presents, chosen before start-up: windowed or over the
// whole screen at the desktop's display mode; at once or at the vertical
// retrace. Both off (the default) is the described device: windowed, never
// waiting.
struct DisplaySettingsRecord {
  bool Fullscreen;
  bool Vsync;
};
extern DisplaySettingsRecord DisplaySettings;

// Creates Direct3D, the device and the occlusion resources, then sets the
// default states. Releases nothing on failure.
HRESULT InitDevice();
// After InitDevice: loads the scene (LoadScene), puts the camera at its start
// ((0, 10, 0), or CameraStart when a pose was chosen) and builds the
// overlay's font. E_FAIL when the scene fails, leaving what it loaded, or
// when the font cannot be built.
HRESULT PrepareScene();
// Releases what cannot survive a reset, resets with PresentParams and
// rebuilds it. On failure the missing resources stay missing; the frame code
// then does without them.
HRESULT ResetDevice();
// Resets a windowed device when the client area differs from the back
// buffer. A client area larger than the device's largest back buffer
// (MaxTextureWidth by MaxTextureHeight) gets a back buffer of that largest
// size in that direction, which Present scales into the window; the first
// time it falls short, one line on standard error says so.
HRESULT CheckResize();
// Releases the meshes, the font, the occlusion resources, what the view
// modes and the debug panel made, the panel's context, the device and
// Direct3D, in that order; always S_OK.
HRESULT Cleanup();
