// Frustum culling on the CPU: a tree is visible when the sphere round its
// mesh's vertices reaches into the view volume.
#pragma once

#include "gfx/d3dx9.h"

// Sets every tree's Visible flag from the device's view and projection
// transforms as they are when it runs, and keeps the trees at the eye
// (trees_at_eye.h). A tree whose mesh cannot be read is kept visible.
// Always S_OK.
HRESULT MarkTreesInFrustum();
