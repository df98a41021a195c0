#include "occlusion/trees_at_eye.h"

#include <algorithm>

#include "gfx/device.h"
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

// Direct3D's near plane is z = 0 in clip space, x and y from -1 to 1.
NearRectangle DeviceNearRectangle() {
  D3DXMATRIX view, projection, viewProjection, inverse;
  Device->GetTransform(D3DTS_VIEW, &view);
  Device->GetTransform(D3DTS_PROJECTION, &projection);
  D3DXMatrixMultiply(&viewProjection, &view, &projection);
  if (!D3DXMatrixInverse(&inverse, nullptr, &viewProjection)) return {};
  const auto corner = [&](float x, float y) {
    const D3DXVECTOR3 clip{x, y, 0.0f};
    D3DXVECTOR3 world{};
    D3DXVec3TransformCoord(&world, &clip, &inverse);
    return world;
  };
  const D3DXVECTOR3 leftBottom = corner(-1.0f, -1.0f);
  return {true, leftBottom, Minus(corner(1.0f, -1.0f), leftBottom), Minus(corner(-1.0f, 1.0f), leftBottom)};
}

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

void KeepTreesAtTheEye() {
  const NearRectangle near = DeviceNearRectangle();
  for (SceneObject& tree : ObjectList)
    if (!tree.Visible && TreeAtTheEye(near, tree)) tree.Visible = true;
}
