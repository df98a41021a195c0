// Frustum culling on the CPU: a tree is visible when the sphere round its
// mesh's vertices reaches into the view volume.
#pragma once

#include "gfx/d3dx9.h"
#include "occlusion/culling_view.h"

class MeshModel;
struct SceneObject;

// Sets every tree's Visible flag from the view's frustum, and keeps the
// trees at the eye (trees_at_eye.h). A tree whose mesh cannot be read is
// kept visible.
void MarkTreesInFrustum(const CullingView& view);

// The test of MarkTreesInFrustum, one tree at a time against one frustum.
// The trees share their model; its sphere is read once per model met.
class TreeSphereTest {
 public:
  explicit TreeSphereTest(const ViewFrustum& frustum) : frustum_(frustum) {}
  // True when the tree's sphere reaches into the frustum, or its mesh cannot
  // be read.
  bool Inside(const SceneObject& tree);

 private:
  ViewFrustum frustum_;
  MeshModel* model_ = nullptr;
  bool known_ = false;
  D3DXVECTOR3 centre_{};
  float radius_ = 0.0f;
};
