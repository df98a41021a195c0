#include "occlusion/view_frustum.h"

#include <cmath>

#include "gfx/device.h"

namespace {

FrustumPlane Sum(const FrustumPlane& p, const FrustumPlane& q, float sign) {
  return {p.a + sign * q.a, p.b + sign * q.b, p.c + sign * q.c, p.d + sign * q.d};
}

float Distance(const FrustumPlane& p, const D3DXVECTOR3& v) {
  return p.a * v.x + p.b * v.y + p.c * v.z + p.d;
}

}  // namespace

// Direct3D clips -w <= x, y <= w and 0 <= z <= w; with row vectors each
// bound is a combination of the columns of view * projection.
ViewFrustum FrustumOf(const D3DXMATRIX& view, const D3DXMATRIX& projection) {
  D3DXMATRIX m;
  D3DXMatrixMultiply(&m, &view, &projection);
  const auto column = [&](int j) {
    return FrustumPlane{m.m[0][j], m.m[1][j], m.m[2][j], m.m[3][j]};
  };
  const FrustumPlane x = column(0), y = column(1), z = column(2), w = column(3);
  ViewFrustum frustum{{Sum(w, x, 1.0f), Sum(w, x, -1.0f), Sum(w, y, 1.0f), Sum(w, y, -1.0f), z,
                       Sum(w, z, -1.0f)},
                      {}};
  for (int i = 0; i < 6; ++i) {
    const FrustumPlane& p = frustum.planes[i];
    frustum.lengths[i] = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
  }
  return frustum;
}

ViewFrustum DeviceViewFrustum() {
  D3DXMATRIX view, projection;
  Device->GetTransform(D3DTS_VIEW, &view);
  Device->GetTransform(D3DTS_PROJECTION, &projection);
  return FrustumOf(view, projection);
}

bool SphereInFrustum(const ViewFrustum& frustum, const D3DXVECTOR3& centre, float radius) {
  for (int i = 0; i < 6; ++i)
    if (Distance(frustum.planes[i], centre) < -radius * frustum.lengths[i]) return false;
  return true;
}

// Each plane is tested at the box's corner farthest inside it.
bool BoxInFrustum(const ViewFrustum& frustum, const D3DXVECTOR3& low, const D3DXVECTOR3& high) {
  for (const FrustumPlane& p : frustum.planes) {
    const D3DXVECTOR3 inner{p.a >= 0 ? high.x : low.x, p.b >= 0 ? high.y : low.y,
                            p.c >= 0 ? high.z : low.z};
    if (Distance(p, inner) < 0.0f) return false;
  }
  return true;
}
