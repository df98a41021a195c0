/*
 * Shifts a model's bounding sphere to each tree's position and tests it against the view frustum.
 */
#include "occlusion/frustum_culling.h"

#include "occlusion/trees_at_eye.h"
#include "scene/model_bounds.h"
#include "scene/scene.h"

bool TreeSphereTest::Inside(const SceneObject& tree) {
  if (tree.Mesh != model_) {
    model_ = tree.Mesh;
    known_ = SUCCEEDED(ModelBoundingSphere(model_, &centre_, &radius_));
  }
  const D3DXVECTOR3 centre{tree.Position.x + centre_.x, tree.Position.y + centre_.y,
                           tree.Position.z + centre_.z};
  return !known_ || SphereInFrustum(frustum_, centre, radius_);
}

void MarkTreesInFrustum(const CullingView& view) {
  TreeSphereTest test(view.Frustum);
  for (SceneObject& tree : ObjectList) tree.Visible = test.Inside(tree);
  // Comes after the loop, which overwrites every Visible flag and would undo what this keeps.
  KeepTreesAtTheEye(view);
}
