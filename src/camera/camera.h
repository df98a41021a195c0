// The free-flying keyboard camera and the view and projection transforms.
#pragma once

#include <cstdint>

#include "gfx/d3dx9.h"

// World position; (0, 10, 0) from the program's start on.
extern D3DXVECTOR3 CameraPosition;
// Pitch (x), yaw (y) and roll (z) in radians; roll stays 0.
extern D3DXVECTOR3 CameraRotation;
// Camera-to-world: scale 1.25, then the rotation, then the translation. All
// zeros until the first frame builds it, so the first frame moves nothing.
extern D3DXMATRIX CameraMatrix;

// Slides and turns the camera by the keys held in keys (indexed by
// virtual-key code, non-zero while down) at speeds per second times the
// frame's seconds, then sets the view and projection transforms on the
// device. E and Q move straight up and down, along the world's y axis, as
// far in the world as a slide goes. W, A, S, D, E and Q go FastFactor times faster while
// Shift is held.
void UpdateCamera(float seconds, const uint8_t keys[256]);

// A mouse move of dx, dy pixels with the right button held or mouse-look
// on: yaw and pitch
// change as J / L and I / K change them (right turns right, down tilts
// down), by MouseTurnPerPixel radians a pixel, FastFactor times more while
// Shift is held in keys. The next frame's view shows it.
void TurnCameraByMouse(int dx, int dy, const uint8_t keys[256]);

constexpr float FastFactor = 4.0f;
constexpr float MouseTurnPerPixel = 0.004f;

// The projection for a back buffer of the given size. A zero width or height
// has no finite aspect ratio; the projection then uses 1.0, so that nothing
// non-finite reaches the device.
D3DXMATRIX ProjectionFor(UINT backBufferWidth, UINT backBufferHeight);
