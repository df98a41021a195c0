// What the view modes add to the main scene: the frozen culling camera's
// frustum as lines and the occlusion buffer as an inset. Each is drawn through
// the device with every state it sets saved before and put back after, so the
// rest of the frame, and the next one, draw as before.
#pragma once

#include "gfx/d3dx9.h"

// The corners of the frustum that the view and projection see, in the
// scene's coordinates: near plane first, then far; in each, left bottom,
// right bottom, left top, right top. False when the two have no inverse.
bool FrustumCorners(const D3DXMATRIX& view, const D3DXMATRIX& projection, D3DXVECTOR3 corners[8]);
// The twelve edges of that frustum that the view and projection see, in the
// scene's coordinates, neither depth-tested nor lit.
void DrawFrustumLines(const D3DXMATRIX& view, const D3DXMATRIX& projection);
// The texture as an opaque quad at InsetPlacement, texels filtered linearly
// where it is scaled.
void DrawBufferInset(IDirect3DTexture9* texture, UINT backBufferWidth, UINT backBufferHeight);

constexpr UINT InsetWidth = 320;
constexpr UINT InsetHeight = 240;
constexpr UINT InsetMargin = 10;  // pixels between the inset and the right and bottom edges

// Where the inset goes in a back buffer of that size, in pixels: the bottom-
// right corner, InsetWidth by InsetHeight, one texel a pixel, or scaled down
// with its aspect kept to at most half the back buffer's width and height.
struct InsetRect {
  float Left, Top, Width, Height;
};
InsetRect InsetPlacement(UINT backBufferWidth, UINT backBufferHeight);

// The vertex buffer and the state block the drawings make when first drawn;
// neither may outlive a device reset. A second call does nothing.
void ReleaseViewDrawing();
