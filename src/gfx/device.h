// The device lifecycle: the Direct3D object, the device and the presentation
// parameters; creation, default states, the reset after a size change, and
// the release of every graphics resource at the end.
#pragma once

#include "gfx/d3d9.h"

extern IDirect3D9* Direct3D;
extern IDirect3DDevice9* Device;
// Used for creation and every reset. BackBufferWidth and BackBufferHeight are
// the back-buffer size the camera and the overlay read.
extern D3DPRESENT_PARAMETERS PresentParams;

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
// The fixed states every frame draws with; always S_OK.
HRESULT SetDefaultRenderStates();
// Releases what cannot survive a reset, resets with PresentParams and
// rebuilds it. On failure the missing resources stay missing; the frame code
// then does without them.
HRESULT ResetDevice();
// Resets a windowed device when the client area differs from the back
// buffer.
HRESULT CheckResize();
// Releases the meshes, the font, the occlusion resources, what the view
// modes and the debug panel made, the panel's context, the device and
// Direct3D, in that order; always S_OK.
HRESULT Cleanup();
