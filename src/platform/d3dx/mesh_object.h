// The loaded mesh: vertex and index buffers on the device it was loaded for,
// drawn one subset (one material's triangles) at a time.
#pragma once

#include <vector>

#include "gfx/d3dx9.h"
#include "platform/d3dx/ref.h"

// One material's triangles: a run of the index buffer and the range of
// vertices those indices reach.
struct MeshSubsetRange {
  UINT startIndex;
  UINT triangleCount;
  UINT minIndex;
  UINT vertexSpan;
};

struct MeshBuffers {
  Ref<IDirect3DVertexBuffer9> vertices;
  Ref<IDirect3DIndexBuffer9> indices;
  DWORD fvf;
  UINT stride;
  DWORD vertexCount;
  DWORD faceCount;
  DWORD options = 0;  // D3DXMESH_32BIT or 0
  std::vector<MeshSubsetRange> subsets;
};

class MeshObject : public RefCounted<ID3DXMesh> {
 public:
  MeshObject(IDirect3DDevice9* device, MeshBuffers buffers);
  ~MeshObject() override;

  // Sets the FVF, stream 0 and the indices, and draws the subset's triangle
  // list; an attribute id without triangles draws nothing.
  HRESULT DrawSubset(DWORD attributeId) override;
  DWORD GetNumVertices() override;
  DWORD GetNumFaces() override;
  DWORD GetFVF() override;
  DWORD GetNumBytesPerVertex() override;
  HRESULT LockVertexBuffer(DWORD flags, void** data) override;
  HRESULT UnlockVertexBuffer() override;
  DWORD GetOptions() override;
  HRESULT LockIndexBuffer(DWORD flags, void** data) override;
  HRESULT UnlockIndexBuffer() override;
  HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) override;

 private:
  IDirect3DDevice9* device_;
  MeshBuffers buffers_;
};
