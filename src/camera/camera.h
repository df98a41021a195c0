// The free-flying keyboard camera, the view and projection transforms, and
// the trees' world matrices.
#pragma once

#include "gfx/d3dx9.h"

// World position; (0, 10, 0) from LoadScene on.
extern D3DXVECTOR3 CameraPosition;
// Pitch (x), yaw (y) and roll (z) in radians; roll stays 0.
extern D3DXVECTOR3 CameraRotation;
// Camera-to-world: scale 1.25, then the rotation, then the translation. All
// zeros until the first frame builds it, so the first frame moves nothing.
extern D3DXMATRIX CameraMatrix;

// Slides and turns the camera by the held keys at speeds divided by
// CurrentFps, sets the view and projection transforms on the device, and
// rebuilds every tree's World matrix. Always S_OK.
HRESULT UpdateCamera();

// The projection for a back buffer of the given size. A zero width or height
// has no finite aspect ratio; the projection then uses 1.0, so that nothing
// non-finite reaches the device.
D3DXMATRIX ProjectionFor(UINT backBufferWidth, UINT backBufferHeight);
