// Frustum culling on the CPU: a tree is visible when the sphere around its
// mesh (TreeShape) reaches into the view volume of the frame's view and
// projection.
#pragma once

#include "gfx/d3dx9.h"

// Sets every tree's Visible flag from the device's current view and
// projection transforms. Always S_OK.
HRESULT MarkTreesInFrustum();
