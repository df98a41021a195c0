/*
 * Copies a mesh's vertex positions and triangle indices out of its locked buffers into vectors, so
 * callers can work on them after the buffers are unlocked.
 */
#include "scene/mesh_triangles.h"

#include <algorithm>

bool ReadMeshPositions(ID3DXMesh* mesh, std::vector<D3DXVECTOR3>* positions) {
  void* data = nullptr;
  if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data))) return false;
  const DWORD count = mesh->GetNumVertices(), stride = mesh->GetNumBytesPerVertex();
  const auto* bytes = static_cast<const uint8_t*>(data);
  positions->resize(count);
  // Only the leading three floats of each vertex are read, so the position must come first in the
  // vertex format.
  for (DWORD i = 0; i < count; ++i)
    (*positions)[i] = *reinterpret_cast<const D3DXVECTOR3*>(bytes + size_t(i) * stride);
  mesh->UnlockVertexBuffer();
  return true;
}

namespace {

bool ReadIndices(ID3DXMesh* mesh, size_t vertices, std::vector<uint32_t>* indices) {
  void* data = nullptr;
  if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &data))) return false;
  const size_t count = size_t(mesh->GetNumFaces()) * 3;
  indices->resize(count);
  // Indices are 16 bits wide unless the mesh was made with the 32-bit option; both widths are
  // widened to uint32_t.
  const bool wide = mesh->GetOptions() & D3DXMESH_32BIT;
  for (size_t i = 0; i < count; ++i)
    (*indices)[i] =
        wide ? static_cast<const uint32_t*>(data)[i] : static_cast<const uint16_t*>(data)[i];
  mesh->UnlockIndexBuffer();
  // With 4 vertices, index 3 passes and index 4 fails the whole read.
  return std::all_of(indices->begin(), indices->end(),
                     [&](uint32_t index) { return index < vertices; });
}

}  // namespace

bool ReadMeshTriangles(ID3DXMesh* mesh, std::vector<D3DXVECTOR3>* positions,
                       std::vector<uint32_t>* indices) {
  // Positions come first because their count is the limit for the indices; when the indices fail,
  // positions is already filled.
  return ReadMeshPositions(mesh, positions) && ReadIndices(mesh, positions->size(), indices);
}
