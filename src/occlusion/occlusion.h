// The occlusion target: a render target with a depth buffer, 320 by 240
// unless chosen otherwise, that the strategies on the device draw the trees'
// bounding meshes into, and the pieces every one of them draws with.
#pragma once

#include "gfx/d3dx9.h"
#include "occlusion/culling_view.h"

struct SceneObject;

// One set of device objects, created together and released together. A
// member is null when its object does not exist.
struct OcclusionTargetRecord {
  IDirect3DTexture9* Texture;
  IDirect3DSurface9* Surface;
  ID3DXRenderToSurface* RenderToSurface;
};
extern OcclusionTargetRecord OcclusionTarget;

// The program's own size of the buffer, the default of OcclusionSize.
constexpr UINT OcclusionWidth = 320;
constexpr UINT OcclusionHeight = 240;
// The largest side the size may have.
constexpr UINT LargestOcclusionSide = 4096;

// The size the target and the software strategy's buffer are made at;
// changed before start-up (--occlusion-size) or through
// ChangeOcclusionSize (visibility_strategy.h), never by itself.
struct OcclusionSizeRecord {
  UINT Width;
  UINT Height;
};
extern OcclusionSizeRecord OcclusionSize;

// Expects every member null; makes them at OcclusionSize. E_FAIL when the
// texture or the render-to-surface object cannot be made; members made
// before the failure stay.
HRESULT CreateOcclusionTarget();
// Releases Texture, Surface and RenderToSurface, each if present; nothing of
// the strategies.
void ReleaseOcclusionTarget();
// True when every member exists, so the strategies on the target can run.
bool OcclusionTargetComplete();
// The target's texture, null while it does not exist: the inset of the
// strategies on the device.
IDirect3DTexture9* OcclusionTargetTexture();

// Every tree visible: culling skipped, whatever the view.
void MarkEveryTreeVisible(const CullingView& view);
// The tree's bounding mesh at its World matrix; for an object that does not
// occlude, without writing depth (and the depth writes restored after).
void DrawTreeBounds(const SceneObject& tree);
// Every occluding object's bounding mesh, in list order: the occluders of
// the pass.
void DrawEveryTreesBounds();
// The terrain, where it occludes (SceneSettings.TerrainOccludes), drawn as
// it is at the origin; nothing otherwise.
void DrawTerrainOccluder();
// Puts the view on the device (PutViewOnDevice), opens the target's scene,
// clears it to grey and the far depth and draws the terrain where it
// occludes; false, with nothing drawn, when the scene cannot begin. Expects
// a complete target.
bool BeginOcclusionScene(const CullingView& view);
// Closes the scene and, when the view asks for it (SaveBuffer), writes the
// buffer to "buffer.bmp"; a file that cannot be written is said once on
// stderr (until a save succeeds again) and the frame goes on.
void EndOcclusionScene(const CullingView& view);
