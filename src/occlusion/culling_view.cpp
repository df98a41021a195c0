/*
 * Bundles a view and projection pair with what is derived from it, and sets such a pair on the
 * device. DeviceCullingView and CullingViewOf share Build and differ in where the pair comes from
 * and in OnDevice, by which PutViewOnDevice decides whether there is anything to set.
 */
#include "occlusion/culling_view.h"

#include "gfx/device.h"

namespace {

CullingView Build(const D3DXMATRIX& view, const D3DXMATRIX& projection, bool saveBuffer,
                  bool onDevice) {
  CullingView culling{view, projection, {}, {}, {}, saveBuffer, onDevice};
  // The product must come first: the frustum and the near rectangle are both taken from it.
  D3DXMatrixMultiply(&culling.ViewProjection, &view, &projection);
  culling.Frustum = FrustumOf(culling.ViewProjection);
  culling.Near = NearRectangleOf(culling.ViewProjection);
  return culling;
}

}  // namespace

CullingView DeviceCullingView(bool saveBuffer) {
  D3DXMATRIX view, projection;
  Device->GetTransform(D3DTS_VIEW, &view);
  Device->GetTransform(D3DTS_PROJECTION, &projection);
  return Build(view, projection, saveBuffer, true);
}

CullingView CullingViewOf(const D3DXMATRIX& view, const D3DXMATRIX& projection, bool saveBuffer) {
  return Build(view, projection, saveBuffer, false);
}

void SetViewTransforms(const CullingView& view) {
  Device->SetTransform(D3DTS_VIEW, &view.View);
  Device->SetTransform(D3DTS_PROJECTION, &view.Projection);
}

void PutViewOnDevice(const CullingView& view) {
  if (!view.OnDevice) SetViewTransforms(view);
}
