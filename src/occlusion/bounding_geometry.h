// The bounding meshes' triangles as the CPU reads them: each model's
// positions and indices, read once from its mesh through the device's vertex
// and index buffers and kept until the device objects are released, and the
// sphere round its positions.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "gfx/d3dx9.h"

class MeshModel;
struct SceneObject;

struct BoundingGeometry {
  MeshModel* Model;
  ID3DXMesh* Mesh;  // the mesh it was read from
  bool Readable;    // false: the model has no mesh or its buffers would not lock
  std::vector<D3DXVECTOR3> Positions;
  std::vector<uint32_t> Indices;  // three a triangle
  D3DXVECTOR3 Centre;
  float Radius;
  D3DXVECTOR3 Low, High;  // the box round the positions
};
// One entry per model read, in the order first met; an entry stays where it
// is while others are added.
extern std::deque<BoundingGeometry> BoundingGeometries;

// The model's entry, read when first asked for (or when its mesh changed).
const BoundingGeometry& ModelGeometry(MeshModel* model);
// Forgets every entry; they are read anew when next asked for.
void ReleaseBoundingGeometries();
// The sphere round the tree's bounding mesh where its World matrix puts it;
// false when the mesh cannot be read.
bool TreeBoundingSphere(const SceneObject& tree, D3DXVECTOR3* centre, float* radius);
// The same for a readable geometry under a world matrix.
void PlacedBoundingSphere(const BoundingGeometry& g, const D3DXMATRIX& world, D3DXVECTOR3* centre,
                          float* radius);
