#include "occlusion/trees_at_eye.h"

#include <algorithm>

#include "occlusion/bounding_geometry.h"
#include "scene/scene.h"

namespace {

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

D3DXVECTOR3 Minus(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Where along the edge (0 to 1) the point comes nearest it.
float Along(const D3DXVECTOR3& offset, const D3DXVECTOR3& edge) {
  const float length = Dot(edge, edge);
  return length > 0.0f ? std::clamp(Dot(offset, edge) / length, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

// The rectangle's point nearest the centre: the centre's offset along each
// of its two perpendicular edges, each kept within the edge.
bool TreeAtTheEye(const NearRectangle& near, const SceneObject& tree) {
  D3DXVECTOR3 centre{};
  float radius = 0.0f;
  if (!near.Known || !TreeBoundingSphere(tree, &centre, &radius)) return false;
  const D3DXVECTOR3 offset = Minus(centre, near.Corner);
  const float across = Along(offset, near.Across), up = Along(offset, near.Up);
  const D3DXVECTOR3 nearest{near.Corner.x + across * near.Across.x + up * near.Up.x,
                            near.Corner.y + across * near.Across.y + up * near.Up.y,
                            near.Corner.z + across * near.Across.z + up * near.Up.z};
  const D3DXVECTOR3 gap = Minus(centre, nearest);
  return Dot(gap, gap) <= radius * radius;
}

void KeepTreesAtTheEye(const CullingView& view) {
  for (SceneObject& tree : ObjectList)
    if (!tree.Visible && TreeAtTheEye(view.Near, tree)) tree.Visible = true;
}
