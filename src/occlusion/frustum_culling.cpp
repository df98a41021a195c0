#include "occlusion/frustum_culling.h"

#include <cmath>

#include "gfx/device.h"
#include "scene/scene.h"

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

// The sphere round a model's vertices, in the model's own coordinates.
HRESULT ModelSphere(MeshModel* model, D3DXVECTOR3* centre, float* radius) {
  ID3DXMesh* mesh = model->MeshObject;
  void* data = nullptr;
  if (!mesh || FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data))) return E_FAIL;
  const HRESULT result =
      D3DXComputeBoundingSphere(static_cast<const D3DXVECTOR3*>(data), mesh->GetNumVertices(),
                                mesh->GetNumBytesPerVertex(), centre, radius);
  mesh->UnlockVertexBuffer();
  return result;
}

}  // namespace

HRESULT MarkTreesInFrustum() {
  D3DXMATRIX view, projection, viewProjection;
  Device->GetTransform(D3DTS_VIEW, &view);
  Device->GetTransform(D3DTS_PROJECTION, &projection);
  D3DXMatrixMultiply(&viewProjection, &view, &projection);
  Plane planes[6];
  FrustumPlanes(viewProjection, planes);
  // The trees share their model; its sphere is read once per model met.
  MeshModel* sphereModel = nullptr;
  bool sphereKnown = false;
  D3DXVECTOR3 sphereCentre{};
  float sphereRadius = 0.0f;
  for (SceneObject& tree : ObjectList) {
    if (tree.Mesh != sphereModel) {
      sphereModel = tree.Mesh;
      sphereKnown = SUCCEEDED(ModelSphere(sphereModel, &sphereCentre, &sphereRadius));
    }
    const D3DXVECTOR3 centre{tree.Position.x + sphereCentre.x, tree.Position.y + sphereCentre.y,
                             tree.Position.z + sphereCentre.z};
    tree.Visible = !sphereKnown || SphereInside(planes, centre, sphereRadius);
  }
  return S_OK;
}
