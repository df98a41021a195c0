/*
 * Measures a model by handing its locked vertices to a D3DX bounding function; both public
 * functions differ only in the measure they pass to MeasureVertices.
 */
#include "scene/model_bounds.h"

#include "scene/mesh_model.h"

namespace {

// Calls measure(first position, count, stride) on the locked vertex buffer.
template <class Measure>
HRESULT MeasureVertices(MeshModel* model, Measure measure) {
  ID3DXMesh* mesh = model->MeshObject;
  void* data = nullptr;
  if (!mesh || FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data))) return E_FAIL;
  // The result is held until after the unlock, so a failed measure does not leave the buffer
  // locked. The stride lets D3DX step from position to position over the other vertex data.
  const HRESULT result = measure(static_cast<const D3DXVECTOR3*>(data), mesh->GetNumVertices(),
                                 mesh->GetNumBytesPerVertex());
  mesh->UnlockVertexBuffer();
  return result;
}

}  // namespace

HRESULT ModelBoundingSphere(MeshModel* model, D3DXVECTOR3* centre, float* radius) {
  return MeasureVertices(model, [&](const D3DXVECTOR3* first, DWORD count, DWORD stride) {
    return D3DXComputeBoundingSphere(first, count, stride, centre, radius);
  });
}

HRESULT ModelBoundingBox(MeshModel* model, D3DXVECTOR3* low, D3DXVECTOR3* high) {
  return MeasureVertices(model, [&](const D3DXVECTOR3* first, DWORD count, DWORD stride) {
    return D3DXComputeBoundingBox(first, count, stride, low, high);
  });
}
