// CreateSimplifiedMesh: a loaded mesh's subsets simplified through
// meshoptimizer, on the loaded mesh's vertices.
#include "gfx/simplified_mesh.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

#include "platform/d3dx/mesh_object.h"

namespace {

// A subset whose pieces (runs of triangles joined by shared vertices) have
// on average at most this many triangles is taken for separate cards.
constexpr size_t CardTriangles = 4;

// Copies of the mesh's data in ordinary memory, so that neither buffer stays locked while the
// subsets are simplified.
struct SourceMesh {
  std::vector<uint8_t> vertexBytes;
  std::vector<float> positions;  // three a vertex
  std::vector<uint32_t> indices;
  std::vector<D3DXATTRIBUTERANGE> subsets;
};

HRESULT ReadVertices(ID3DXMesh* mesh, SourceMesh& out) {
  void* data = nullptr;
  const HRESULT locked = mesh->LockVertexBuffer(D3DLOCK_READONLY, &data);
  if (FAILED(locked)) return locked;
  const DWORD stride = mesh->GetNumBytesPerVertex();
  const DWORD count = mesh->GetNumVertices();
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Whole vertices are kept byte for byte, since the simplified mesh reuses them unchanged in the
  // same layout.
  out.vertexBytes.assign(bytes, bytes + size_t(stride) * count);
  out.positions.resize(size_t(count) * 3);
  // Relies on the position being the first 12 bytes of a vertex, as three floats; the simplifier
  // is given these packed copies.
  for (DWORD i = 0; i < count; ++i)
    std::memcpy(&out.positions[size_t(i) * 3], bytes + size_t(i) * stride, 12);
  return mesh->UnlockVertexBuffer();
}

HRESULT ReadIndices(ID3DXMesh* mesh, SourceMesh& out) {
  void* data = nullptr;
  const HRESULT locked = mesh->LockIndexBuffer(D3DLOCK_READONLY, &data);
  if (FAILED(locked)) return locked;
  out.indices.resize(size_t(mesh->GetNumFaces()) * 3);
  // Entries of either width are widened to 32 bits, so the rest of the work handles a single index
  // type.
  const bool wide = mesh->GetOptions() & D3DXMESH_32BIT;
  for (size_t i = 0; i < out.indices.size(); ++i)
    out.indices[i] =
        wide ? static_cast<const uint32_t*>(data)[i] : static_cast<const uint16_t*>(data)[i];
  return mesh->UnlockIndexBuffer();
}

// The first call asks only for the number of subsets, which sizes the array for the second.
HRESULT ReadSource(ID3DXMesh* mesh, SourceMesh& out) {
  DWORD size = 0;
  HRESULT result = mesh->GetAttributeTable(nullptr, &size);
  if (FAILED(result)) return result;
  out.subsets.resize(size);
  result = mesh->GetAttributeTable(out.subsets.data(), &size);
  if (SUCCEEDED(result)) result = ReadVertices(mesh, out);
  if (SUCCEEDED(result)) result = ReadIndices(mesh, out);
  return result;
}

// Finds the vertex that stands for v's piece and shortens the chain on the way, pointing each
// visited vertex at its grandparent. With 3 -> 2 -> 1 -> 0, a search from 3 links 3 to 1, steps to
// 1, and ends at 0.
uint32_t Root(std::vector<uint32_t>& parent, uint32_t v) {
  while (parent[v] != v) v = parent[v] = parent[parent[v]];
  return v;
}

// The number of pieces the triangles make, joined where they share a vertex.
size_t PieceCount(const uint32_t* indices, size_t count, size_t vertexCount) {
  // Each vertex starts as a piece of its own, and each triangle then joins its second and third
  // corners to its first. Triangles (0,1,2) and (2,3,4) make one piece; (0,1,2) and (3,4,5) make
  // two.
  std::vector<uint32_t> parent(vertexCount);
  std::iota(parent.begin(), parent.end(), 0u);
  for (size_t i = 0; i < count; i += 3)
    for (size_t k = 1; k < 3; ++k) parent[Root(parent, indices[i + k])] = Root(parent, indices[i]);
  size_t pieces = 0;
  std::vector<bool> seen(vertexCount, false);
  // Counts distinct roots once all joins are done. Going through the indices rather than the
  // vertices leaves out vertices that belong to other subsets.
  for (size_t i = 0; i < count; ++i) {
    const uint32_t root = Root(parent, indices[i]);
    if (!seen[root]) ++pieces;
    seen[root] = true;
  }
  return pieces;
}

// One subset's indices simplified, appended to out; its relative error.
float SimplifySubset(const SourceMesh& source, const D3DXATTRIBUTERANGE& range, float share,
                     std::vector<uint32_t>& out) {
  const uint32_t* first = source.indices.data() + size_t(range.FaceStart) * 3;
  const size_t count = size_t(range.FaceCount) * 3;
  const size_t vertexCount = source.positions.size() / 3;
  // Rounds down to whole triangles, but asks for at least one: 100 triangles at a share of 0.25
  // give 75 indices, and a share of 0 gives 3.
  const size_t target = std::max<size_t>(3, size_t(float(count / 3) * share) * 3);
  std::vector<uint32_t> kept(count);
  float error = 0.0f;
  // For 100 triangles, 25 pieces or more count as cards: 50 separate quads do, one connected
  // surface does not. Meshoptimizer's ordinary simplifier keeps to the mesh's connections and can
  // do little with loose cards; the sloppy one ignores them.
  const bool cards = PieceCount(first, count, vertexCount) * CardTriangles >= count / 3;
  const size_t made =
      cards ? meshopt_simplifySloppy(kept.data(), first, count, source.positions.data(),
                                     vertexCount, 12, target, 1.0f, &error)
            : meshopt_simplify(kept.data(), first, count, source.positions.data(), vertexCount, 12,
                               target, 1.0f, 0, &error);
  // The simplifier may return fewer indices than there is room for, so only the part it filled is
  // appended.
  out.insert(out.end(), kept.begin(), kept.begin() + made);
  return error;
}

template <typename Index>
void StoreIndices(const std::vector<uint32_t>& indices, void* data) {
  auto* out = static_cast<Index*>(data);
  for (uint32_t index : indices) *out++ = static_cast<Index>(index);
}

// Needs the format in `out` set beforehand. The vertices are the source's own, so the indices keep
// their values and the source's index width still fits them.
HRESULT CreateBuffers(IDirect3DDevice9* device, ID3DXMesh* mesh, const SourceMesh& source,
                      const std::vector<uint32_t>& indices, MeshBuffers& out) {
  HRESULT result = device->CreateVertexBuffer(UINT(source.vertexBytes.size()), 0, out.fvf,
                                              D3DPOOL_SYSTEMMEM, out.vertices.Out(), nullptr);
  void* data = nullptr;
  if (SUCCEEDED(result)) result = out.vertices->Lock(0, 0, &data, 0);
  if (FAILED(result)) return result;
  std::memcpy(data, source.vertexBytes.data(), source.vertexBytes.size());
  out.vertices->Unlock();
  const bool wide = mesh->GetOptions() & D3DXMESH_32BIT;
  out.options = wide ? D3DXMESH_32BIT : 0;
  // Room for at least one triangle keeps the length above zero even when no indices are left: 6
  // bytes at 16 bits, 12 at 32.
  result = device->CreateIndexBuffer(UINT(std::max<size_t>(indices.size(), 3) * (wide ? 4 : 2)), 0,
                                     wide ? D3DFMT_INDEX32 : D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM,
                                     out.indices.Out(), nullptr);
  if (SUCCEEDED(result)) result = out.indices->Lock(0, 0, &data, 0);
  if (FAILED(result)) return result;
  if (wide) {
    StoreIndices<uint32_t>(indices, data);
  } else {
    StoreIndices<uint16_t>(indices, data);
  }
  return out.indices->Unlock();
}

// The range of vertices one run of indices reaches.
MeshSubsetRange RangeOf(const std::vector<uint32_t>& indices, size_t start, size_t end) {
  MeshSubsetRange range{UINT(start), UINT((end - start) / 3), 0, 0};
  // An empty run has no indices to compare and keeps a zero vertex range; DrawSubset skips it by
  // its triangle count.
  if (end == start) return range;
  const auto [low, high] = std::minmax_element(indices.begin() + start, indices.begin() + end);
  range.minIndex = *low;
  range.vertexSpan = *high - *low + 1;
  return range;
}

}  // namespace

HRESULT CreateSimplifiedMesh(IDirect3DDevice9* device, ID3DXMesh* mesh, float share,
                             ID3DXMesh** simplified, float* error) {
  // Written as a negated range test so that a NaN share is refused too.
  if (!device || !mesh || !simplified || !error || !(share >= 0.0f && share <= 1.0f))
    return D3DERR_INVALIDCALL;
  SourceMesh source;
  HRESULT result = ReadSource(mesh, source);
  if (FAILED(result)) return result;
  MeshBuffers buffers;
  buffers.fvf = mesh->GetFVF();
  buffers.stride = mesh->GetNumBytesPerVertex();
  buffers.vertexCount = mesh->GetNumVertices();
  std::vector<uint32_t> indices;
  // The largest error of the subsets, not their sum. It is relative to the mesh's size until
  // meshopt_simplifyScale turns it into a distance in the mesh's units at the end.
  float relative = 0.0f;
  for (const D3DXATTRIBUTERANGE& range : source.subsets) {
    const size_t start = indices.size();
    if (range.FaceCount > 0)
      relative = std::max(relative, SimplifySubset(source, range, share, indices));
    // Added for empty subsets as well, so that each attribute id means the same subset as in the
    // source mesh.
    buffers.subsets.push_back(RangeOf(indices, start, indices.size()));
  }
  // Known only after the loop, since each subset may keep a different share of its triangles.
  buffers.faceCount = DWORD(indices.size() / 3);
  result = CreateBuffers(device, mesh, source, indices, buffers);
  // Neither output has been written at this point, and the holders release a buffer that was
  // already created.
  if (FAILED(result)) return result;
  *error = relative * meshopt_simplifyScale(source.positions.data(), buffers.vertexCount, 12);
  *simplified = new MeshObject(device, std::move(buffers));
  return S_OK;
}
