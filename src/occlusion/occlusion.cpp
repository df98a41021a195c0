/*
 * Makes the occlusion target and draws the passes into it. CreateOcclusionTarget fills the shared
 * OcclusionTarget record, which a pass then uses in a fixed order: BeginOcclusionScene, the
 * bounding meshes, EndOcclusionScene. The terrain goes in first, so its depth already stands when
 * the meshes are drawn.
 */
#include "occlusion/occlusion.h"

#include <cstdio>

#include "gfx/device.h"
#include "gfx/release.h"
#include "scene/scene.h"

OcclusionTargetRecord OcclusionTarget{};
OcclusionSizeRecord OcclusionSize{OcclusionWidth, OcclusionHeight};

namespace {

constexpr D3DCOLOR ClearGrey = 0xFFC8C8C8;
constexpr const char* BufferFileName = "buffer.bmp";

// A file that cannot be written is said once, not every frame; the frame
// goes on. A later success re-arms the message.
void SaveBuffer() {
  static bool failureReported = false;
  if (FAILED(D3DXSaveSurfaceToFileA(BufferFileName, D3DXIFF_BMP, OcclusionTarget.Surface, nullptr,
                                    nullptr))) {
    if (!failureReported)
      std::fprintf(stderr, "occlusion-culling: cannot save the occlusion buffer: %s\n",
                   FailureText().c_str());
    failureReported = true;
    return;
  }
  failureReported = false;
}

}  // namespace

void MarkEveryTreeVisible(const CullingView&) {
  for (size_t i = 0; i < ObjectList.size(); ++i) ObjectList[i].Visible = true;
}

void DrawTreeBounds(const SceneObject& tree) {
  if (tree.Occludes) {
    tree.BoundingMesh->Render(Device, tree.World);
    return;
  }
  // Starts as TRUE so that, if the state cannot be read, depth writes are on afterwards.
  DWORD zWrite = TRUE;
  Device->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
  Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  tree.BoundingMesh->Render(Device, tree.World);
  Device->SetRenderState(D3DRS_ZWRITEENABLE, zWrite);
}

void DrawEveryTreesBounds() {
  for (size_t i = 0; i < ObjectList.size(); ++i)
    if (ObjectList[i].Occludes) DrawTreeBounds(ObjectList[i]);
}

void DrawTerrainOccluder() {
  if (SceneSettings.TerrainOccludes && TerrainMesh) TerrainMesh->RenderAt(Device, 0.0f, 0.0f, 0.0f);
}

bool BeginOcclusionScene(const CullingView& view) {
  PutViewOnDevice(view);
  if (FAILED(OcclusionTarget.RenderToSurface->BeginScene(OcclusionTarget.Surface, nullptr)))
    return false;
  // Must follow BeginScene, which makes the surface the render target; earlier, the clear would
  // hit whichever target was set before.
  Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, ClearGrey, 1.0f, 0);
  DrawTerrainOccluder();
  return true;
}

void EndOcclusionScene(const CullingView& view) {
  // Ends the scene before saving, so that the file gets the finished pass.
  OcclusionTarget.RenderToSurface->EndScene(0);
  if (view.SaveBuffer) SaveBuffer();
}

HRESULT CreateOcclusionTarget() {
  D3DDISPLAYMODE mode{};
  Device->GetDisplayMode(0, &mode);
  // One mip level, so level 0 is the whole texture. Being in the default pool, it has to be
  // released before a device reset.
  if (FAILED(D3DXCreateTexture(Device, OcclusionSize.Width, OcclusionSize.Height, 1,
                               D3DUSAGE_RENDERTARGET, mode.Format, D3DPOOL_DEFAULT,
                               &OcclusionTarget.Texture)))
    return E_FAIL;
  OcclusionTarget.Texture->GetSurfaceLevel(0, &OcclusionTarget.Surface);
  // D3DXCreateTexture may adjust the size or format asked for, so the render-to-surface object
  // takes both from the surface actually made.
  D3DSURFACE_DESC desc{};
  OcclusionTarget.Surface->GetDesc(&desc);
  if (FAILED(D3DXCreateRenderToSurface(Device, desc.Width, desc.Height, desc.Format, TRUE,
                                       D3DFMT_D16, &OcclusionTarget.RenderToSurface)))
    return E_FAIL;
  return S_OK;
}

void ReleaseOcclusionTarget() {
  // GetSurfaceLevel added a reference of its own, so Surface is released as well as Texture.
  ReleaseObject(OcclusionTarget.Texture);
  ReleaseObject(OcclusionTarget.Surface);
  ReleaseObject(OcclusionTarget.RenderToSurface);
}

bool OcclusionTargetComplete() {
  return OcclusionTarget.Texture && OcclusionTarget.Surface && OcclusionTarget.RenderToSurface;
}

IDirect3DTexture9* OcclusionTargetTexture() { return OcclusionTarget.Texture; }
