// The view volume of the device's view and projection transforms as six
// planes in world coordinates, and the tests of spheres and boxes against it.
#pragma once

#include "gfx/d3dx9.h"

// a, b, c, d with a x + b y + c z + d >= 0 inside.
struct FrustumPlane {
  float a, b, c, d;
};

struct ViewFrustum {
  FrustumPlane planes[6];  // left, right, bottom, top, near, far
  float lengths[6];        // of each plane's normal (a, b, c)
};

ViewFrustum FrustumOf(const D3DXMATRIX& view, const D3DXMATRIX& projection);
// From the device's current view and projection transforms.
ViewFrustum DeviceViewFrustum();
// False only when the volume lies wholly outside one of the planes; a volume
// near a corner may pass though it misses the view.
bool SphereInFrustum(const ViewFrustum& frustum, const D3DXVECTOR3& centre, float radius);
bool BoxInFrustum(const ViewFrustum& frustum, const D3DXVECTOR3& low, const D3DXVECTOR3& high);
