// The occlusion buffer and the per-frame visibility pass: every tree's
// bounding mesh is drawn into a 320 by 240 depth buffer, then drawn again
// inside an occlusion query; a tree is visible when any of its pixels is
// frontmost.
#pragma once

#include "gfx/d3dx9.h"

struct SceneObject;

// One set of device objects, created together and released together. A
// member is null when its object does not exist.
struct OcclusionTargetRecord {
  IDirect3DQuery9* Query;
  IDirect3DTexture9* Texture;
  IDirect3DSurface9* Surface;
  ID3DXRenderToSurface* RenderToSurface;
};
extern OcclusionTargetRecord OcclusionTarget;

constexpr UINT OcclusionWidth = 320;
constexpr UINT OcclusionHeight = 240;

// Expects every member null. E_FAIL when the texture or the render-to-surface
// object cannot be made; members made before the failure stay.
HRESULT CreateOcclusionTarget();
// Releases Texture, Surface, RenderToSurface and Query, each if present, and
// the query objects the other visibility strategies hold (they make them
// anew when next they run).
void ReleaseOcclusionTarget();
// True when every member exists, so the pass can run.
bool OcclusionTargetComplete();

// The pieces every strategy on the occlusion target draws with.
// Every tree visible: culling skipped. Always S_OK.
HRESULT MarkEveryTreeVisible();
// The tree's bounding mesh at its World matrix.
void DrawTreeBounds(const SceneObject& tree);
// Every tree's bounding mesh, in list order: the occluders of the pass.
void DrawEveryTreesBounds();
// Opens the target's scene and clears it to grey and the far depth; false,
// with nothing drawn, when the scene cannot begin. Expects a complete target.
bool BeginOcclusionScene();
// Closes the scene and, while M is held, writes the buffer to "buffer.bmp".
void EndOcclusionScene();

// Sets every tree's Visible flag for this frame and, while M is held, writes
// the buffer to "buffer.bmp". When the occlusion resources are incomplete (no
// query support, or a failed reset), every tree is marked visible instead:
// culling is skipped rather than the forest hidden. Always 0.
HRESULT RenderOcclusion();
