#include "occlusion/software_culling.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "gfx/device.h"
#include "gfx/primitive_placement.h"
#include "gfx/release.h"
#include "occlusion/bounding_geometry.h"
#include "occlusion/occlusion.h"
#include "occlusion/trees_at_eye.h"
#include "scene/scene.h"

SoftwareCullingRecord SoftwareCulling{{}, {}, {}, {}, nullptr, false, false, {}};

namespace {

constexpr D3DCOLOR ClearGrey = 0xFFC8C8C8;

// Charges the time since the last charge to a phase, when timing is on.
class PhaseClock {
 public:
  explicit PhaseClock(bool on) : on_(on), last_(on ? Clock::now() : Clock::time_point{}) {}
  void Charge(double* phase) {
    if (!on_) return;
    const Clock::time_point now = Clock::now();
    *phase += std::chrono::duration<double, std::milli>(now - last_).count();
    last_ = now;
  }

 private:
  using Clock = std::chrono::steady_clock;
  bool on_;
  Clock::time_point last_;
};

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
  if (function == D3DCMP_LESS)
    *compare = DepthCompare::Less;
  else if (function == D3DCMP_LESSEQUAL)
    *compare = DepthCompare::LessEqual;
  else
    return false;
  return true;
}

// A tree whose sphere reaches into the view.
struct TreeInView {
  float distance;  // of its sphere's nearest point along the view direction
  size_t tree;
  const BoundingGeometry* geometry;  // its bounding mesh's
};

// Where the corners of a tree's bounding box land on screen under its
// transform (world, view and projection): a box of pixels, whether any
// triangle within it could hold a pixel centre, and the least depth; known
// when no corner lies behind the near plane.
struct TreeBox {
  D3DXMATRIX transform;
  bool known, centres;
  int left, right, top, bottom;
  float nearest;
};

// A tree drawn, and the index among its triangles of the one that passed.
struct DrawnTree {
  size_t tree, passing;
};

// Kept from step to step, so that once grown the step allocates nothing.
struct StepScratch {
  std::vector<TreeInView> inView;
  std::vector<DrawnTree> drawn;
  std::vector<RasterTriangle> terrain;
};
StepScratch Scratch;

void PlaceBox(const BoundingGeometry& g, TreeBox* t) {
  const ScreenBox box =
      ProjectBox(g.Low, g.High, t->transform, int(OcclusionSize.Width), int(OcclusionSize.Height));
  t->known = box.known;
  if (!box.known) return;
  // A pixel's margin round the corners' box holds every centre the test reaches.
  t->left = std::max(0, int(std::floor(box.lowX)) - 1);
  t->right = std::min(int(OcclusionSize.Width) - 1, int(std::ceil(box.highX)) + 1);
  t->top = std::max(0, int(std::floor(box.lowY)) - 1);
  t->bottom = std::min(int(OcclusionSize.Height) - 1, int(std::ceil(box.highY)) + 1);
  t->nearest = box.nearest;
  t->centres = BoxHoldsPixelCentres(box.lowX, box.highX, box.lowY, box.highY,
                                    int(OcclusionSize.Width), int(OcclusionSize.Height));
}

// Every tree whose sphere reaches into the view, nearest first (the first
// placed first at a tie); the trees whose bounding mesh cannot be read are
// kept, the others start hidden.
void TreesInView(const CullingView& view, std::vector<TreeInView>* inView) {
  const ViewFrustum& frustum = view.Frustum;
  std::vector<TreeInView>& trees = *inView;
  trees.clear();
  const BoundingGeometry* g = nullptr;  // the last tree's: most trees share one
  for (size_t i = 0; i < ObjectList.size(); ++i) {
    SceneObject& tree = ObjectList[i];
    if (!g || g->Model != tree.BoundingMesh) g = &ModelGeometry(tree.BoundingMesh);
    tree.Visible = !g->Readable;
    if (tree.Visible) continue;
    D3DXVECTOR3 centre{}, inViewSpace{};
    float radius = 0.0f;
    PlacedBoundingSphere(*g, tree.World, &centre, &radius);
    if (!SphereInFrustum(frustum, centre, radius)) continue;
    D3DXVec3TransformCoord(&inViewSpace, &centre, &view.View);
    trees.push_back({inViewSpace.z - radius, i, g});
  }
  std::sort(trees.begin(), trees.end(), [](const TreeInView& a, const TreeInView& b) {
    return a.distance < b.distance || (a.distance == b.distance && a.tree < b.tree);
  });
}

// True when the buffer over the box is nowhere as far as the nearest depth
// (less the slack), so that no sample there can pass.
bool CoveredNearer(int left, int right, int top, int bottom, float nearest) {
  if (left > right || top > bottom) return true;
  const DepthBuffer& buffer = SoftwareCulling.Buffer;
  const float lowest = nearest - DepthSlack;
  return lowest > CoarseFarthestDepthIn(buffer, left, right, top, bottom, lowest) ||
         lowest > FarthestDepthIn(buffer, left, right, top, bottom, lowest);
}

// The index among the tree's triangles of one that passes, trying from start
// on; the tree's count when none does.
size_t PassingTriangle(size_t tree, DepthCompare compare, size_t start = 0) {
  const SoftwareCullingRecord& s = SoftwareCulling;
  if (s.Count[tree] == 0) return 0;
  return FirstPassingTriangle(&s.Triangles[s.First[tree]], s.Count[tree], compare, s.Buffer, start);
}

// The index among the tree's triangles of the one with the nearest vertex:
// where a tree in view shows, that triangle most often does, so its test
// starts there.
size_t NearestTriangle(size_t tree) {
  const SoftwareCullingRecord& s = SoftwareCulling;
  const RasterTriangle* first = &s.Triangles[s.First[tree]];
  size_t nearest = 0;
  for (size_t i = 1; i < s.Count[tree]; ++i)
    if (first[i].NearestDepth < first[nearest].NearestDepth) nearest = i;
  return nearest;
}

// The same look with the box and depths of the tree's own triangles.
bool TrianglesCoveredNearer(size_t tree) {
  const SoftwareCullingRecord& s = SoftwareCulling;
  if (s.Count[tree] == 0) return true;
  const RasterTriangle* first = &s.Triangles[s.First[tree]];
  int left = first->Left, right = first->Right, top = first->Top, bottom = first->Bottom;
  float nearest = first->NearestDepth;
  for (const RasterTriangle* t = first; t != first + s.Count[tree]; ++t) {
    left = std::min(left, t->Left);
    right = std::max(right, t->Right);
    top = std::min(top, t->Top);
    bottom = std::max(bottom, t->Bottom);
    nearest = std::min(nearest, t->NearestDepth);
  }
  return CoveredNearer(left, right, top, bottom, nearest);
}

// The buffer only ever comes nearer, so a tree that fails the test against
// the trees drawn before it fails it against all of them; and then drawing it
// would change nothing, since the test reaches wherever drawing does. Nearest
// first, most hidden trees fail at once: on their box alone, before their
// triangles are set up, or on their triangles, never drawn. The buffer ends
// as if every tree had been drawn; the trees drawn are tested again against
// it, from the triangle that passed before, which most often still does.
void DrawAndTestTrees(const CullingView& view, const D3DXMATRIX& viewProjection, FaceCull cull,
                      DepthCompare compare, PhaseClock& clock) {
  SoftwareCullingRecord& s = SoftwareCulling;
  SoftwarePhaseTimes& phases = s.Phases;
  s.Triangles.clear();
  s.First.assign(ObjectList.size(), 0);
  s.Count.assign(ObjectList.size(), 0);
  Scratch.drawn.clear();
  TreesInView(view, &Scratch.inView);
  clock.Charge(&phases.boxTests);
  for (const TreeInView& t : Scratch.inView) {
    const SceneObject& tree = ObjectList[t.tree];
    const BoundingGeometry& g = *t.geometry;
    TreeBox box;
    D3DXMatrixMultiply(&box.transform, &tree.World, &viewProjection);
    PlaceBox(g, &box);
    const bool boxCovered =
        box.known &&
        (!box.centres || CoveredNearer(box.left, box.right, box.top, box.bottom, box.nearest));
    clock.Charge(&phases.boxTests);
    if (boxCovered) continue;
    s.First[t.tree] = s.Triangles.size();
    SetUpTriangles(g.Positions, g.Indices, box.transform, cull, int(OcclusionSize.Width),
                   int(OcclusionSize.Height), &s.Triangles);
    s.Count[t.tree] = s.Triangles.size() - s.First[t.tree];
    clock.Charge(&phases.setUp);
    const size_t passing = TrianglesCoveredNearer(t.tree)
                               ? s.Count[t.tree]
                               : PassingTriangle(t.tree, compare, NearestTriangle(t.tree));
    clock.Charge(&phases.tests);
    if (passing == s.Count[t.tree]) continue;
    if (tree.Occludes)
      DrawTriangles(&s.Triangles[s.First[t.tree]], s.Count[t.tree], compare, &s.Buffer);
    clock.Charge(&phases.drawing);
    Scratch.drawn.push_back({t.tree, passing});
  }
  for (const DrawnTree& d : Scratch.drawn)
    ObjectList[d.tree].Visible = PassingTriangle(d.tree, compare, d.passing) < s.Count[d.tree];
  clock.Charge(&phases.tests);
}

// The terrain, where it occludes, drawn first as the device's pass draws it.
void DrawTerrain(const D3DXMATRIX& viewProjection, FaceCull cull, DepthCompare compare) {
  if (!SceneSettings.TerrainOccludes || !TerrainMesh) return;
  const BoundingGeometry& g = ModelGeometry(TerrainMesh);
  if (!g.Readable) return;
  Scratch.terrain.clear();
  SetUpTriangles(g.Positions, g.Indices, viewProjection, cull, int(OcclusionSize.Width),
                 int(OcclusionSize.Height), &Scratch.terrain);
  DrawTriangles(Scratch.terrain.data(), Scratch.terrain.size(), compare, &SoftwareCulling.Buffer);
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
  for (int y = 0; y < int(OcclusionSize.Height); ++y) {
    auto* row =
        reinterpret_cast<DWORD*>(static_cast<uint8_t*>(locked.pBits) + ptrdiff_t(locked.Pitch) * y);
    for (int x = 0; x < int(OcclusionSize.Width); ++x)
      row[x] = x < buffer.Width && y < buffer.Height ? Shade(DepthAt(buffer, x, y)) : ClearGrey;
  }
  return SUCCEEDED(SoftwareCulling.Image->UnlockRect(0));
}

// Clip space moved as the device moves every primitive on the occlusion
// target, so that the buffer holds the pixels the device's pass would.
D3DXMATRIX DevicePlacement() {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  m._41 = -2.0f * DevicePrimitiveShift.left / float(OcclusionSize.Width);
  m._42 = 2.0f * DevicePrimitiveShift.up / float(OcclusionSize.Height);
  return m;
}

}  // namespace

void RenderSoftwareOcclusion(const CullingView& view) {
  SoftwareCullingRecord& s = SoftwareCulling;
  s.ImageCurrent = false;
  s.Phases = {};
  PhaseClock clock(s.TimePhases);
  ClearDepthBuffer(int(OcclusionSize.Width), int(OcclusionSize.Height), &s.Buffer);
  clock.Charge(&s.Phases.drawing);
  DepthCompare compare{};
  if (!DeviceDepthCompare(&compare)) {
    MarkEveryTreeVisible(view);
    return;
  }
  D3DXMATRIX viewProjection;
  const D3DXMATRIX placement = DevicePlacement();
  D3DXMatrixMultiply(&viewProjection, &view.ViewProjection, &placement);
  DWORD cull = D3DCULL_CCW;
  Device->GetRenderState(D3DRS_CULLMODE, &cull);
  DrawTerrain(viewProjection, CullOf(cull), compare);
  clock.Charge(&s.Phases.drawing);
  DrawAndTestTrees(view, viewProjection, CullOf(cull), compare, clock);
  KeepTreesAtTheEye(view);
}

IDirect3DTexture9* SoftwareBufferImage() {
  SoftwareCullingRecord& s = SoftwareCulling;
  if (!s.Image &&
      FAILED(Device->CreateTexture(OcclusionSize.Width, OcclusionSize.Height, 1, 0, D3DFMT_X8R8G8B8,
                                   D3DPOOL_MANAGED, &s.Image, nullptr)))
    return nullptr;
  if (!s.ImageCurrent) s.ImageCurrent = FillImage();
  return s.ImageCurrent ? s.Image : nullptr;
}

void ReleaseSoftwareCulling() {
  ReleaseObject(SoftwareCulling.Image);
  SoftwareCulling.ImageCurrent = false;
  ReleaseBoundingGeometries();
}
