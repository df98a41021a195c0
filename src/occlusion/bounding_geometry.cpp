#include "occlusion/bounding_geometry.h"

#include <algorithm>
#include <cmath>

#include "scene/mesh_model.h"
#include "scene/scene.h"

std::deque<BoundingGeometry> BoundingGeometries;

namespace {

bool ReadPositions(ID3DXMesh* mesh, BoundingGeometry* g) {
  void* data = nullptr;
  if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data))) return false;
  const DWORD count = mesh->GetNumVertices(), stride = mesh->GetNumBytesPerVertex();
  const auto* bytes = static_cast<const uint8_t*>(data);
  g->Positions.resize(count);
  for (DWORD i = 0; i < count; ++i)
    g->Positions[i] = *reinterpret_cast<const D3DXVECTOR3*>(bytes + size_t(i) * stride);
  const bool measured =
      count > 0 &&
      SUCCEEDED(D3DXComputeBoundingSphere(g->Positions.data(), count, sizeof(D3DXVECTOR3),
                                          &g->Centre, &g->Radius)) &&
      SUCCEEDED(D3DXComputeBoundingBox(g->Positions.data(), count, sizeof(D3DXVECTOR3), &g->Low,
                                       &g->High));
  mesh->UnlockVertexBuffer();
  return measured;
}

// An index past the last vertex makes the mesh unreadable rather than read
// outside the positions.
bool ReadIndices(ID3DXMesh* mesh, BoundingGeometry* g) {
  void* data = nullptr;
  if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &data))) return false;
  const size_t count = size_t(mesh->GetNumFaces()) * 3;
  g->Indices.resize(count);
  const bool wide = mesh->GetOptions() & D3DXMESH_32BIT;
  for (size_t i = 0; i < count; ++i)
    g->Indices[i] = wide ? static_cast<const uint32_t*>(data)[i] : static_cast<const uint16_t*>(data)[i];
  mesh->UnlockIndexBuffer();
  return std::all_of(g->Indices.begin(), g->Indices.end(),
                     [&](uint32_t index) { return index < g->Positions.size(); });
}

BoundingGeometry Read(MeshModel* model) {
  BoundingGeometry g{model, model ? model->MeshObject : nullptr, false, {}, {}, {}, 0.0f, {}, {}};
  g.Readable = g.Mesh && ReadPositions(g.Mesh, &g) && ReadIndices(g.Mesh, &g);
  return g;
}

}  // namespace

const BoundingGeometry& ModelGeometry(MeshModel* model) {
  for (BoundingGeometry& g : BoundingGeometries) {
    if (g.Model != model) continue;
    if (g.Mesh != (model ? model->MeshObject : nullptr)) g = Read(model);
    return g;
  }
  BoundingGeometries.push_back(Read(model));
  return BoundingGeometries.back();
}

void ReleaseBoundingGeometries() { BoundingGeometries.clear(); }

bool TreeBoundingSphere(const SceneObject& tree, D3DXVECTOR3* centre, float* radius) {
  const BoundingGeometry& g = ModelGeometry(tree.BoundingMesh);
  if (!g.Readable) return false;
  PlacedBoundingSphere(g, tree.World, centre, radius);
  return true;
}

void PlacedBoundingSphere(const BoundingGeometry& g, const D3DXMATRIX& world, D3DXVECTOR3* centre,
                          float* radius) {
  D3DXVec3TransformCoord(centre, &g.Centre, &world);
  float scale = 0.0f;
  for (int row = 0; row < 3; ++row)
    scale = std::max(scale, std::sqrt(world.m[row][0] * world.m[row][0] +
                                      world.m[row][1] * world.m[row][1] +
                                      world.m[row][2] * world.m[row][2]));
  *radius = g.Radius * scale;
}
