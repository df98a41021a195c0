#include "frustum_step.h"

#include <cmath>

#include "gfx/device.h"
#include "scene/scene.h"
#include "tree_shape.h"

namespace {

// a, b, c, d with a x + b y + c z + d >= 0 inside.
struct Plane {
  float a, b, c, d;
};

// Direct3D clips -w <= x, y <= w and 0 <= z <= w; with row vectors each
// bound is a combination of the columns of view * projection.
void FrustumPlanes(const D3DXMATRIX& m, Plane planes[6]) {
  const auto column = [&](int j) { return Plane{m.m[0][j], m.m[1][j], m.m[2][j], m.m[3][j]}; };
  const Plane x = column(0), y = column(1), z = column(2), w = column(3);
  planes[0] = {w.a + x.a, w.b + x.b, w.c + x.c, w.d + x.d};
  planes[1] = {w.a - x.a, w.b - x.b, w.c - x.c, w.d - x.d};
  planes[2] = {w.a + y.a, w.b + y.b, w.c + y.c, w.d + y.d};
  planes[3] = {w.a - y.a, w.b - y.b, w.c - y.c, w.d - y.d};
  planes[4] = z;
  planes[5] = {w.a - z.a, w.b - z.b, w.c - z.c, w.d - z.d};
}

bool SphereInside(const Plane planes[6], const D3DXVECTOR3& centre, float radius) {
  for (int i = 0; i < 6; ++i) {
    const Plane& p = planes[i];
    const float distance = p.a * centre.x + p.b * centre.y + p.c * centre.z + p.d;
    const float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    if (distance < -radius * length) return false;
  }
  return true;
}

}  // namespace

HRESULT MarkTreesInFrustum() {
  D3DXMATRIX view, projection, viewProjection;
  Device->GetTransform(D3DTS_VIEW, &view);
  Device->GetTransform(D3DTS_PROJECTION, &projection);
  D3DXMatrixMultiply(&viewProjection, &view, &projection);
  Plane planes[6];
  FrustumPlanes(viewProjection, planes);
  for (SceneObject& tree : ObjectList) {
    const D3DXVECTOR3 centre{tree.Position.x + TreeShape.centre.x,
                             tree.Position.y + TreeShape.centre.y,
                             tree.Position.z + TreeShape.centre.z};
    tree.Visible = SphereInside(planes, centre, TreeShape.radius);
  }
  return S_OK;
}
