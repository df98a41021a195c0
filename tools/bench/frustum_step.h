// Frustum culling on the CPU: a tree is visible when the sphere around its
// mesh reaches into the view volume of the frame's view and projection.
#pragma once

#include <string>

#include "gfx/d3dx9.h"

// The sphere around the tree mesh in the mesh's own coordinates, from the
// positions in the .X file at path (the system's backslash form). False with
// a reason when the file cannot be read.
bool LoadTreeSphere(const std::string& path, std::string* error);

// Sets every tree's Visible flag from the device's current view and
// projection transforms. Always S_OK.
HRESULT MarkTreesInFrustum();
