#include "frustum_step.h"

#include <algorithm>
#include <cmath>

#include "gfx/device.h"
#include "platform/file_path.h"
#include "platform/xfile/xfile.h"
#include "scene/scene.h"

namespace {

struct Sphere {
  D3DXVECTOR3 centre;
  float radius;
};
Sphere TreeSphere{{0.0f, 0.0f, 0.0f}, 0.0f};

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

bool LoadTreeSphere(const std::string& path, std::string* error) {
  xfile::Mesh mesh;
  if (!xfile::ReadMesh(HostPath(path), mesh, *error)) return false;
  if (mesh.vertices.empty()) {
    *error = path + ": no vertices";
    return false;
  }
  float low[3], high[3];
  for (int axis = 0; axis < 3; ++axis) low[axis] = high[axis] = mesh.vertices[0].position[axis];
  for (const xfile::Vertex& vertex : mesh.vertices) {
    for (int axis = 0; axis < 3; ++axis) {
      low[axis] = std::min(low[axis], vertex.position[axis]);
      high[axis] = std::max(high[axis], vertex.position[axis]);
    }
  }
  const D3DXVECTOR3 centre{(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
  float radius = 0.0f;
  for (const xfile::Vertex& vertex : mesh.vertices) {
    const float dx = vertex.position[0] - centre.x, dy = vertex.position[1] - centre.y,
                dz = vertex.position[2] - centre.z;
    radius = std::max(radius, std::sqrt(dx * dx + dy * dy + dz * dz));
  }
  TreeSphere = {centre, radius};
  return true;
}

HRESULT MarkTreesInFrustum() {
  D3DXMATRIX view, projection, viewProjection;
  Device->GetTransform(D3DTS_VIEW, &view);
  Device->GetTransform(D3DTS_PROJECTION, &projection);
  D3DXMatrixMultiply(&viewProjection, &view, &projection);
  Plane planes[6];
  FrustumPlanes(viewProjection, planes);
  for (SceneObject& tree : ObjectList) {
    const D3DXVECTOR3 centre{tree.Position.x + TreeSphere.centre.x,
                             tree.Position.y + TreeSphere.centre.y,
                             tree.Position.z + TreeSphere.centre.z};
    tree.Visible = SphereInside(planes, centre, TreeSphere.radius);
  }
  return S_OK;
}
