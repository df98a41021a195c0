// The view volume of a view and projection as six planes in world
// coordinates, the tests of spheres and boxes against it, and the part of
// its near plane in view.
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

// From the product of the view and the projection.
ViewFrustum FrustumOf(const D3DXMATRIX& viewProjection);

// The part of the near plane the view sees, in world coordinates: a corner
// and the two edges from it. Not Known when view times projection has no
// inverse.
struct NearRectangle {
  bool Known;
  D3DXVECTOR3 Corner, Across, Up;
};
NearRectangle NearRectangleOf(const D3DXMATRIX& viewProjection);

// False only when the volume lies wholly outside one of the planes; a volume
// near a corner may pass though it misses the view.
bool SphereInFrustum(const ViewFrustum& frustum, const D3DXVECTOR3& centre, float radius);
bool BoxInFrustum(const ViewFrustum& frustum, const D3DXVECTOR3& low, const D3DXVECTOR3& high);
