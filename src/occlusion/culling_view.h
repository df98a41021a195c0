// The culling view: the camera a frame's visibility is decided from, built
// once a frame (the live camera's, or the frozen culling camera's) and handed
// to every visibility strategy, the rule of the trees at the eye, the
// culled-trees census and the levels of detail. Nothing that decides
// visibility reads the device's transforms: it is handed them here.
#pragma once

#include "gfx/d3dx9.h"
#include "occlusion/view_frustum.h"

struct CullingView {
  D3DXMATRIX View, Projection;
  D3DXMATRIX ViewProjection;  // View times Projection
  ViewFrustum Frustum;
  NearRectangle Near;
  // The strategies on the occlusion target write it to "buffer.bmp" as they
  // end its scene (M held).
  bool SaveBuffer;
  // The device's view and projection transforms are these already: true for
  // the camera's view, which UpdateCamera set.
  bool OnDevice;
};

// The view of the device's view and projection transforms as they stand: in
// the frame, the camera's; between frames, the last frame's. OnDevice. The
// one reader of the device's transforms outside the device itself.
CullingView DeviceCullingView(bool saveBuffer);
// The view of a pair the device need not hold (not OnDevice).
CullingView CullingViewOf(const D3DXMATRIX& view, const D3DXMATRIX& projection, bool saveBuffer);

// Sets the device's view and projection transforms to the view's: how the
// camera's come back after a step under another view.
void SetViewTransforms(const CullingView& view);
// For a strategy about to draw on the device: SetViewTransforms unless the
// device holds the view already (OnDevice).
void PutViewOnDevice(const CullingView& view);
