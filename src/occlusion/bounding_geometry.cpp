/*
 * Keeps a CPU copy of each model's mesh with its bounds, and places the sphere in the world for a
 * given matrix. ModelGeometry searches the list by model and calls Read on a miss or a changed
 * mesh; TreeBoundingSphere builds on the entry it returns. References to entries end with
 * ReleaseBoundingGeometries.
 */
#include "occlusion/bounding_geometry.h"

#include <algorithm>
#include <cmath>

#include "scene/mesh_model.h"
#include "scene/mesh_triangles.h"
#include "scene/scene.h"

std::deque<BoundingGeometry> BoundingGeometries;

namespace {

// The sphere and the box round the positions; false for none.
bool Measure(BoundingGeometry* g) {
  const DWORD count = DWORD(g->Positions.size());
  return count > 0 &&
         SUCCEEDED(D3DXComputeBoundingSphere(g->Positions.data(), count, sizeof(D3DXVECTOR3),
                                             &g->Centre, &g->Radius)) &&
         SUCCEEDED(D3DXComputeBoundingBox(g->Positions.data(), count, sizeof(D3DXVECTOR3), &g->Low,
                                          &g->High));
}

BoundingGeometry Read(MeshModel* model) {
  BoundingGeometry g{model, model ? model->MeshObject : nullptr, false, {}, {}, {}, 0.0f, {}, {}};
  // Measure runs last because it needs the positions just read. A failed read is stored too, with
  // Readable false, and is not retried while the mesh pointer stays the same.
  g.Readable = g.Mesh && ReadMeshTriangles(g.Mesh, &g.Positions, &g.Indices) && Measure(&g);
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
  // A row's length is how far the matrix stretches that model axis. Taking the largest keeps the
  // sphere round an unevenly scaled mesh: scales of 1, 2 and 3 turn a radius of 1.5 into 4.5.
  float scale = 0.0f;
  for (int row = 0; row < 3; ++row)
    scale = std::max(
        scale, std::sqrt(world.m[row][0] * world.m[row][0] + world.m[row][1] * world.m[row][1] +
                         world.m[row][2] * world.m[row][2]));
  *radius = g.Radius * scale;
}
