#include "occlusion/software_culling.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "gfx/device.h"
#include "gfx/release.h"
#include "occlusion/bounding_geometry.h"
#include "occlusion/occlusion.h"
#include "occlusion/trees_at_eye.h"
#include "occlusion/view_frustum.h"
#include "scene/scene.h"

SoftwareCullingRecord SoftwareCulling{{}, {}, {}, nullptr, false};

namespace {

constexpr D3DCOLOR ClearGrey = 0xFFC8C8C8;

FaceCull CullOf(DWORD mode) {
  if (mode == D3DCULL_CW) return FaceCull::Clockwise;
  if (mode == D3DCULL_CCW) return FaceCull::CounterClockwise;
  return FaceCull::None;
}

// False when the device's depth test is one the rasteriser does not know.
bool DeviceDepthCompare(DepthCompare* compare) {
  DWORD enabled = D3DZB_TRUE, function = D3DCMP_LESSEQUAL;
  Device->GetRenderState(D3DRS_ZENABLE, &enabled);
  Device->GetRenderState(D3DRS_ZFUNC, &function);
  if (enabled == D3DZB_FALSE) return false;
  if (function == D3DCMP_LESS) *compare = DepthCompare::Less;
  else if (function == D3DCMP_LESSEQUAL) *compare = DepthCompare::LessEqual;
  else return false;
  return true;
}

// Sets up the triangles of every tree in view; the others, and the trees
// that cannot be read, get none.
void SetUpTrees(const D3DXMATRIX& viewProjection, FaceCull cull) {
  SoftwareCullingRecord& s = SoftwareCulling;
  const ViewFrustum frustum = DeviceViewFrustum();
  s.Triangles.clear();
  s.First.assign(ObjectList.size() + 1, 0);
  for (size_t i = 0; i < ObjectList.size(); ++i) {
    SceneObject& tree = ObjectList[i];
    s.First[i] = s.Triangles.size();
    const BoundingGeometry& g = ModelGeometry(tree.BoundingMesh);
    D3DXVECTOR3 centre{};
    float radius = 0.0f;
    tree.Visible = !g.Readable || !TreeBoundingSphere(tree, &centre, &radius);
    if (tree.Visible || !SphereInFrustum(frustum, centre, radius)) continue;
    D3DXMATRIX transform;
    D3DXMatrixMultiply(&transform, &tree.World, &viewProjection);
    SetUpTriangles(g.Positions, g.Indices, transform, cull, int(OcclusionWidth),
                   int(OcclusionHeight), &s.Triangles);
  }
  s.First[ObjectList.size()] = s.Triangles.size();
}

bool TreePasses(size_t tree, DepthCompare compare) {
  const SoftwareCullingRecord& s = SoftwareCulling;
  const size_t count = s.First[tree + 1] - s.First[tree];
  return count > 0 && AnyTrianglePasses(&s.Triangles[s.First[tree]], count, compare, s.Buffer);
}

// A first look at the whole tree: false when the buffer over the box of its
// triangles is nowhere farther than the tree's nearest vertex, so that no
// sample of it can pass.
bool TreeMayPass(size_t tree) {
  const SoftwareCullingRecord& s = SoftwareCulling;
  const RasterTriangle* first = &s.Triangles[s.First[tree]];
  const RasterTriangle* end = &s.Triangles[0] + s.First[tree + 1];
  int left = first->Left, right = first->Right, top = first->Top, bottom = first->Bottom;
  float nearest = first->NearestDepth;
  for (const RasterTriangle* t = first; t != end; ++t) {
    left = std::min(left, t->Left);
    right = std::max(right, t->Right);
    top = std::min(top, t->Top);
    bottom = std::max(bottom, t->Bottom);
    nearest = std::min(nearest, t->NearestDepth);
  }
  return nearest - DepthSlack <= FarthestDepthIn(s.Buffer, left, right, top, bottom);
}

// The trees with triangles, nearest sphere first along the view direction.
std::vector<size_t> NearestFirst(const D3DXMATRIX& view) {
  std::vector<std::pair<float, size_t>> order;
  for (size_t i = 0; i < ObjectList.size(); ++i) {
    if (SoftwareCulling.First[i + 1] == SoftwareCulling.First[i]) continue;
    D3DXVECTOR3 centre{}, inView{};
    float radius = 0.0f;
    TreeBoundingSphere(ObjectList[i], &centre, &radius);
    D3DXVec3TransformCoord(&inView, &centre, &view);
    order.push_back({inView.z - radius, i});
  }
  std::sort(order.begin(), order.end());
  std::vector<size_t> trees;
  for (const auto& entry : order) trees.push_back(entry.second);
  return trees;
}

// The buffer only ever comes nearer, so a tree that fails the test against
// the trees drawn before it fails it against all of them; and then drawing it
// would change nothing, since the test reaches wherever drawing does. Nearest
// first, most hidden trees fail at once and are never drawn. The buffer ends
// as if every tree had been drawn; the trees drawn are tested again against
// it.
void DrawAndTestTrees(const D3DXMATRIX& view, DepthCompare compare) {
  SoftwareCullingRecord& s = SoftwareCulling;
  std::vector<size_t> drawn;
  for (size_t tree : NearestFirst(view)) {
    if (!TreeMayPass(tree) || !TreePasses(tree, compare)) continue;
    DrawTriangles(&s.Triangles[s.First[tree]], s.First[tree + 1] - s.First[tree], compare,
                  &s.Buffer);
    drawn.push_back(tree);
  }
  for (size_t tree : drawn) ObjectList[tree].Visible = TreePasses(tree, compare);
}

// Nearer is darker; depths crowd towards 1 with distance, so the shade
// follows 1 - depth.
D3DCOLOR Shade(float depth) {
  if (depth >= 1.0f) return ClearGrey;
  const float nearness = std::clamp((1.0f - depth) * 20.0f, 0.0f, 1.0f);
  const DWORD v = DWORD(170.0f - 140.0f * nearness);
  return 0xFF000000u | (v / 2) << 16 | v << 8 | (v / 2);
}

bool FillImage() {
  const DepthBuffer& buffer = SoftwareCulling.Buffer;
  D3DLOCKED_RECT locked{};
  if (FAILED(SoftwareCulling.Image->LockRect(0, &locked, nullptr, 0))) return false;
  for (int y = 0; y < int(OcclusionHeight); ++y) {
    auto* row = reinterpret_cast<DWORD*>(static_cast<uint8_t*>(locked.pBits) + ptrdiff_t(locked.Pitch) * y);
    for (int x = 0; x < int(OcclusionWidth); ++x)
      row[x] = buffer.Width > 0 ? Shade(DepthAt(buffer, x, y)) : ClearGrey;
  }
  return SUCCEEDED(SoftwareCulling.Image->UnlockRect(0));
}

}  // namespace

HRESULT RenderSoftwareOcclusion() {
  SoftwareCullingRecord& s = SoftwareCulling;
  s.ImageCurrent = false;
  ClearDepthBuffer(int(OcclusionWidth), int(OcclusionHeight), &s.Buffer);
  DepthCompare compare{};
  if (!DeviceDepthCompare(&compare)) return MarkEveryTreeVisible();
  D3DXMATRIX view, projection, viewProjection;
  Device->GetTransform(D3DTS_VIEW, &view);
  Device->GetTransform(D3DTS_PROJECTION, &projection);
  D3DXMatrixMultiply(&viewProjection, &view, &projection);
  DWORD cull = D3DCULL_CCW;
  Device->GetRenderState(D3DRS_CULLMODE, &cull);
  SetUpTrees(viewProjection, CullOf(cull));
  DrawAndTestTrees(view, compare);
  KeepTreesAtTheEye();
  return S_OK;
}

IDirect3DTexture9* SoftwareBufferImage() {
  SoftwareCullingRecord& s = SoftwareCulling;
  if (!s.Image && FAILED(Device->CreateTexture(OcclusionWidth, OcclusionHeight, 1, 0,
                                               D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &s.Image, nullptr)))
    return nullptr;
  if (!s.ImageCurrent) s.ImageCurrent = FillImage();
  return s.ImageCurrent ? s.Image : nullptr;
}

void ReleaseSoftwareCulling() {
  ReleaseObject(SoftwareCulling.Image);
  SoftwareCulling.ImageCurrent = false;
  ReleaseBoundingGeometries();
}
