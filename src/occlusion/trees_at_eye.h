// Trees at the eye: a tree whose bounding mesh the near plane cuts, or that
// holds the eye, shows the eye little or nothing but back faces, so its
// bounding mesh counts no samples though the tree fills the view. Every
// strategy keeps such a tree without trusting a count.
#pragma once

#include "occlusion/culling_view.h"

struct SceneObject;

// True when the sphere round the tree's bounding mesh reaches the near
// rectangle (none does one not Known). A sphere that holds the eye and reaches into the view does:
// the line from the eye to any point of it in view crosses the rectangle. False for a tree whose
// bounding mesh cannot be read.
bool TreeAtTheEye(const NearRectangle& near, const SceneObject& tree);
// Marks visible every tree of ObjectList at the view's eye.
void KeepTreesAtTheEye(const CullingView& view);
