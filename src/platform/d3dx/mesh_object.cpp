/*
 * Draws a finished set of mesh buffers by subset and opens them to callers for reading or writing.
 * The constructor takes over the buffers and adds a reference to the device, which keeps the
 * device alive until the destructor has released both buffers. The attribute id is the position in
 * the subset list, in drawing as in the attribute table.
 */
#include "platform/d3dx/mesh_object.h"

#include <utility>

MeshObject::MeshObject(IDirect3DDevice9* device, MeshBuffers buffers)
    : device_(device), buffers_(std::move(buffers)) {
  device_->AddRef();
}

MeshObject::~MeshObject() {
  buffers_.vertices.Reset();
  buffers_.indices.Reset();
  device_->Release();
}

HRESULT MeshObject::DrawSubset(DWORD attributeId) {
  // An id past the last subset counts as success, like an empty subset, so callers may loop over
  // more ids than exist.
  if (attributeId >= buffers_.subsets.size()) return S_OK;
  const MeshSubsetRange& subset = buffers_.subsets[attributeId];
  if (subset.triangleCount == 0) return S_OK;
  HRESULT result = device_->SetFVF(buffers_.fvf);
  if (SUCCEEDED(result))
    result = device_->SetStreamSource(0, buffers_.vertices.Get(), 0, buffers_.stride);
  if (SUCCEEDED(result)) result = device_->SetIndices(buffers_.indices.Get());
  if (SUCCEEDED(result))
    result =
        device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, subset.minIndex, subset.vertexSpan,
                                      subset.startIndex, subset.triangleCount);
  return result;
}

DWORD MeshObject::GetNumVertices() { return buffers_.vertexCount; }

DWORD MeshObject::GetNumFaces() { return buffers_.faceCount; }

DWORD MeshObject::GetFVF() { return buffers_.fvf; }

DWORD MeshObject::GetNumBytesPerVertex() { return buffers_.stride; }

HRESULT MeshObject::LockVertexBuffer(DWORD flags, void** data) {
  return buffers_.vertices->Lock(0, 0, data, flags);
}

HRESULT MeshObject::UnlockVertexBuffer() { return buffers_.vertices->Unlock(); }

DWORD MeshObject::GetOptions() { return buffers_.options; }

HRESULT MeshObject::LockIndexBuffer(DWORD flags, void** data) {
  return buffers_.indices->Lock(0, 0, data, flags);
}

HRESULT MeshObject::UnlockIndexBuffer() { return buffers_.indices->Unlock(); }

HRESULT MeshObject::GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* size) {
  if (!size) return D3DERR_INVALIDCALL;
  const DWORD count = DWORD(buffers_.subsets.size());
  if (!table) {
    *size = count;
    return S_OK;
  }
  // Copies no more entries than the caller has room for. Faces are counted in triangles here: a
  // start index of 36 becomes face 12.
  for (DWORD i = 0; i < count && i < *size; ++i) {
    const MeshSubsetRange& subset = buffers_.subsets[i];
    table[i] = {i, subset.startIndex / 3, subset.triangleCount, subset.minIndex, subset.vertexSpan};
  }
  return S_OK;
}
