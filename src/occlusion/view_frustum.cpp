#include "occlusion/view_frustum.h"

#include <cmath>

namespace {

FrustumPlane Sum(const FrustumPlane& p, const FrustumPlane& q, float sign) {
  return {p.a + sign * q.a, p.b + sign * q.b, p.c + sign * q.c, p.d + sign * q.d};
}

D3DXVECTOR3 Minus(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float Distance(const FrustumPlane& p, const D3DXVECTOR3& v) {
  return p.a * v.x + p.b * v.y + p.c * v.z + p.d;
}

}  // namespace

// Direct3D clips -w <= x, y <= w and 0 <= z <= w; with row vectors each
// bound is a combination of the columns of view * projection.
ViewFrustum FrustumOf(const D3DXMATRIX& m) {
  const auto column = [&](int j) {
    return FrustumPlane{m.m[0][j], m.m[1][j], m.m[2][j], m.m[3][j]};
  };
  const FrustumPlane x = column(0), y = column(1), z = column(2), w = column(3);
  ViewFrustum frustum{
      {Sum(w, x, 1.0f), Sum(w, x, -1.0f), Sum(w, y, 1.0f), Sum(w, y, -1.0f), z, Sum(w, z, -1.0f)},
      {}};
  for (int i = 0; i < 6; ++i) {
    const FrustumPlane& p = frustum.planes[i];
    frustum.lengths[i] = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
  }
  return frustum;
}

// Direct3D's near plane is z = 0 in clip space, x and y from -1 to 1.
NearRectangle NearRectangleOf(const D3DXMATRIX& viewProjection) {
  D3DXMATRIX inverse;
  if (!D3DXMatrixInverse(&inverse, nullptr, &viewProjection)) return {};
  const auto corner = [&](float x, float y) {
    const D3DXVECTOR3 clip{x, y, 0.0f};
    D3DXVECTOR3 world{};
    D3DXVec3TransformCoord(&world, &clip, &inverse);
    return world;
  };
  const D3DXVECTOR3 leftBottom = corner(-1.0f, -1.0f);
  return {true, leftBottom, Minus(corner(1.0f, -1.0f), leftBottom),
          Minus(corner(-1.0f, 1.0f), leftBottom)};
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
