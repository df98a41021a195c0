// The device: the Direct3D object, the device and the presentation
// parameters, made and released by the program's lifecycle
// (app/lifecycle.h), and the fixed states every frame draws with.
#pragma once

#include "gfx/d3d9.h"

extern IDirect3D9* Direct3D;
extern IDirect3DDevice9* Device;
// Used for creation and every reset. BackBufferWidth and BackBufferHeight are
// the back-buffer size the camera and the overlay read.
extern D3DPRESENT_PARAMETERS PresentParams;

// The fixed states every frame draws with, set after creation and after
// every reset; always S_OK.
HRESULT SetDefaultRenderStates();
