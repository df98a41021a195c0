/*
 * Finds by brute force which trees the view shows, then lists where the Visible flags disagree. A
 * measurement makes a short-lived target, puts the view on the device, fills the depth buffer with
 * the terrain occluder and the bounding meshes, and only then counts each tree's samples against
 * that finished depth. The colours are read back last, after the scene has ended. Counts and eye
 * flags are stored in ObjectList order, so a comparison means something only while that list stays
 * unchanged.
 */
#include "occlusion/visibility_reference.h"

#include <cstring>

#include "gfx/device.h"
#include "gfx/release.h"
#include "occlusion/occlusion.h"
#include "occlusion/trees_at_eye.h"
#include "scene/scene.h"

namespace {

constexpr D3DCOLOR ClearGrey = 0xFFC8C8C8;

// The reference's own target: a texture, its surface, a render-to-surface
// object with a 16-bit depth buffer, and one query. All default-pool, so
// they live only for one measurement and never stand in a reset's way.
struct Target {
  IDirect3DTexture9* texture = nullptr;
  IDirect3DSurface9* surface = nullptr;
  ID3DXRenderToSurface* renderToSurface = nullptr;
  IDirect3DQuery9* query = nullptr;

  // Runs on every way out of MeasureVisibilityReference, also when MakeTarget stopped halfway and
  // left the later members null.
  ~Target() {
    ReleaseObject(query);
    ReleaseObject(renderToSurface);
    ReleaseObject(surface);
    ReleaseObject(texture);
  }
};

HRESULT MakeTarget(Target& target) {
  const UINT width = OcclusionSize.Width, height = OcclusionSize.Height;
  // The chain stops at the first failure, so GetSurfaceLevel is never called on a texture that was
  // not made.
  if (FAILED(D3DXCreateTexture(Device, width, height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                               D3DPOOL_DEFAULT, &target.texture)) ||
      FAILED(target.texture->GetSurfaceLevel(0, &target.surface)) ||
      FAILED(D3DXCreateRenderToSurface(Device, width, height, D3DFMT_X8R8G8B8, TRUE, D3DFMT_D16,
                                       &target.renderToSurface)) ||
      FAILED(Device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &target.query)))
    return E_FAIL;
  return S_OK;
}

HRESULT CountSamples(IDirect3DQuery9* query, const SceneObject& tree, DWORD* samples) {
  query->Issue(D3DISSUE_BEGIN);
  DrawTreeBounds(tree);
  query->Issue(D3DISSUE_END);
  HRESULT result;
  // S_FALSE means the count is not ready yet. The flush sends the waiting commands to the device,
  // without which this loop might never end. Waiting here also lets one query serve every tree in
  // turn.
  while ((result = query->GetData(samples, sizeof *samples, D3DGETDATA_FLUSH)) == S_FALSE) {
  }
  if (FAILED(result)) SetFailureText("the reference's occlusion query gave no count");
  return result;
}

HRESULT DrawAndCount(Target& target, VisibilityReference* reference) {
  if (FAILED(target.renderToSurface->BeginScene(target.surface, nullptr))) return E_FAIL;
  Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, ClearGrey, 1.0f, 0);
  DrawTerrainOccluder();
  DrawEveryTreesBounds();
  DWORD zWrite = TRUE;
  Device->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
  // With depth writes off, counting one tree cannot change the depth the next is tested against.
  Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  HRESULT result = S_OK;
  reference->samples.assign(ObjectList.size(), 0);
  // A failed count ends the loop but not the function: the depth-write state is still restored and
  // the scene still ended.
  for (size_t i = 0; i < ObjectList.size() && SUCCEEDED(result); ++i)
    result = CountSamples(target.query, ObjectList[i], &reference->samples[i]);
  Device->SetRenderState(D3DRS_ZWRITEENABLE, zWrite);
  target.renderToSurface->EndScene(0);
  return result;
}

HRESULT ReadImage(IDirect3DSurface9* surface, std::vector<uint32_t>* image) {
  D3DLOCKED_RECT locked{};
  if (FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) return E_FAIL;
  const size_t width = OcclusionSize.Width;
  image->resize(width * OcclusionSize.Height);
  for (UINT y = 0; y < OcclusionSize.Height; ++y) {
    // Rows are copied one at a time because the pitch may exceed width * 4 bytes: at a width of
    // 320 each row gives 1280 bytes, and any padding is skipped.
    std::memcpy(image->data() + width * y,
                static_cast<const uint8_t*>(locked.pBits) + ptrdiff_t{locked.Pitch} * y, width * 4);
  }
  return surface->UnlockRect();
}

}  // namespace

HRESULT MeasureVisibilityReference(const CullingView& view, VisibilityReference* reference) {
  Target target;
  if (FAILED(MakeTarget(target))) return E_FAIL;
  PutViewOnDevice(view);
  if (FAILED(DrawAndCount(target, reference))) return E_FAIL;
  // The caller may hand in a reference used before, so old flags are dropped first.
  reference->atEye.clear();
  for (const SceneObject& tree : ObjectList)
    reference->atEye.push_back(TreeAtTheEye(view.Near, tree));
  return ReadImage(target.surface, &reference->image);
}

VisibilityErrors CompareWithReference(const VisibilityReference& reference) {
  VisibilityErrors errors;
  for (size_t i = 0; i < ObjectList.size() && i < reference.samples.size(); ++i) {
    // A hidden tree with 5 samples is missing and a visible one with 0 samples, not at the eye, is
    // needless; a tree with 0 samples at the eye still counts as frontmost.
    const bool frontmost = reference.samples[i] != 0 || reference.atEye[i];
    if (ObjectList[i].Visible && !frontmost) errors.needless.push_back(static_cast<int>(i));
    if (!ObjectList[i].Visible && frontmost) errors.missing.push_back(static_cast<int>(i));
  }
  return errors;
}
