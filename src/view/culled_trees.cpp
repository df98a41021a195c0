/*
 * Sorts the trees the visibility step hid by reason and draws their bounding meshes as
 * flat-coloured wireframes over the scene. TakeCullCensus fills CullCensus after the step;
 * DrawCulledTrees turns those fates into one colour per tree and hands them to DrawTreeBounds,
 * which also takes colours made elsewhere. Index i stands for the same tree in ObjectList, in
 * Fates and in the colours, so the list must keep its order between census and drawing.
 */
#include "view/culled_trees.h"

#include "gfx/device.h"
#include "gfx/release.h"
#include "occlusion/frustum_culling.h"
#include "scene/scene.h"

CullCensusRecord CullCensus{};

namespace {

IDirect3DStateBlock9* CallerStates = nullptr;  // records every state SetDrawStates sets

// With lighting on and no lights, a vertex takes the material's ambient
// colour times D3DRS_AMBIENT: the material alone gives the colour.
D3DMATERIAL9 FlatMaterial(D3DCOLOR colour) {
  // Colours are packed as ARGB: 0xFFFF9900 gives red 1.0, green 0x99 / 255 = 0.6 and blue 0.
  const auto channel = [colour](int shift) {
    return static_cast<float>((colour >> shift) & 0xFF) / 255.0f;
  };
  D3DMATERIAL9 material{};
  material.Ambient = {channel(16), channel(8), channel(0), 1.0f};
  material.Diffuse = {0.0f, 0.0f, 0.0f, 1.0f};
  return material;
}

// The mesh's own draws set the vertex format, stream and indices; the block
// records them too, so that they come back.
void SetDrawStates() {
  const D3DMATERIAL9 material = FlatMaterial(OccludedColour);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  Device->SetTransform(D3DTS_WORLD, &identity);
  Device->SetMaterial(&material);
  Device->SetTexture(0, nullptr);
  Device->SetFVF(0);
  Device->SetStreamSource(0, nullptr, 0, 0);
  Device->SetIndices(nullptr);
  Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  Device->SetRenderState(D3DRS_ZENABLE, FALSE);
  Device->SetRenderState(D3DRS_LIGHTING, TRUE);
  Device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
  Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  Device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
  Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
  Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

// Between Begin and End the device records the calls without applying them, so the block learns
// which states to cover; the values recorded are replaced by the Capture before each drawing. A
// failed attempt leaves the pointer null and is tried again at the next draw.
bool StateBlockReady() {
  if (CallerStates) return true;
  Device->BeginStateBlock();
  SetDrawStates();
  Device->EndStateBlock(&CallerStates);
  return CallerStates != nullptr;
}

// Leaves its world transform and material set; the caller's state block covers both.
void DrawBounds(const SceneObject& tree, const D3DMATERIAL9& material) {
  const MeshModel* bounds = tree.BoundingMesh;
  if (!bounds || !bounds->MeshObject) return;
  Device->SetTransform(D3DTS_WORLD, &tree.World);
  Device->SetMaterial(&material);
  for (uint32_t subset = 0; subset < bounds->MaterialCount; ++subset)
    bounds->MeshObject->DrawSubset(subset);
}

}  // namespace

void TakeCullCensus(const CullingView& view) {
  CullCensus.Fates.assign(ObjectList.size(), TreeFate::Drawn);
  CullCensus.OutsideFrustum = CullCensus.Occluded = 0;
  TreeSphereTest frustum(view.Frustum);
  for (size_t i = 0; i < ObjectList.size(); ++i) {
    // Visible trees keep the Drawn that assign gave them.
    if (ObjectList[i].Visible) continue;
    const bool inside = frustum.Inside(ObjectList[i]);
    CullCensus.Fates[i] = inside ? TreeFate::Occluded : TreeFate::OutsideFrustum;
    (inside ? CullCensus.Occluded : CullCensus.OutsideFrustum) += 1;
  }
}

void DrawTreeBounds(const std::vector<D3DCOLOR>& colours) {
  if (colours.size() != ObjectList.size() || !StateBlockReady()) return;
  // Capture has to come before SetDrawStates, or Apply would bring back the wireframe states
  // instead of the caller's.
  CallerStates->Capture();
  SetDrawStates();
  for (size_t i = 0; i < ObjectList.size(); ++i)
    if (colours[i] != 0) DrawBounds(ObjectList[i], FlatMaterial(colours[i]));
  CallerStates->Apply();
}

void DrawCulledTrees() {
  // The sizes differ when no census has been taken of a list with trees, or when the list has
  // since changed length.
  if (CullCensus.Fates.size() != ObjectList.size()) return;
  std::vector<D3DCOLOR> colours(ObjectList.size(), 0);
  for (size_t i = 0; i < ObjectList.size(); ++i) {
    const TreeFate fate = CullCensus.Fates[i];
    if (fate != TreeFate::Drawn)
      colours[i] = fate == TreeFate::Occluded ? OccludedColour : OutsideFrustumColour;
  }
  DrawTreeBounds(colours);
}

void ReleaseCulledTrees() { ReleaseObject(CallerStates); }
