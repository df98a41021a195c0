// Trees at the eye: a tree whose bounding mesh the near plane cuts, or that
// holds the eye, shows the eye little or nothing but back faces, so its
// bounding mesh counts no samples though the tree fills the view. Every
// strategy keeps such a tree without trusting a count.
#pragma once

#include "gfx/d3dx9.h"

struct SceneObject;

// The part of the near plane the view sees, in world coordinates: a corner
// and the two edges from it. Not Known when view times projection has no
// inverse; then no tree is at the eye.
struct NearRectangle {
  bool Known;
  D3DXVECTOR3 Corner, Across, Up;
};
NearRectangle DeviceNearRectangle();

// True when the sphere round the tree's bounding mesh reaches the near
// rectangle. A sphere that holds the eye and reaches into the view does: the
// line from the eye to any point of it in view crosses the rectangle. False
// for a tree whose bounding mesh cannot be read.
bool TreeAtTheEye(const NearRectangle& near, const SceneObject& tree);
// Marks visible every tree of ObjectList at the eye of the device's view
// and projection transforms as they are when it runs.
void KeepTreesAtTheEye();
