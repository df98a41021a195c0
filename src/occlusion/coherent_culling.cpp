#include "occlusion/coherent_culling.h"

#include <algorithm>
#include <deque>
#include <queue>

#include "gfx/device.h"
#include "gfx/release.h"
#include "occlusion/occlusion.h"
#include "occlusion/trees_at_eye.h"
#include "scene/scene.h"

CoherentCullingRecord CoherentCulling{{}, {}, 0, CoherentRandomStart, 0, {}, nullptr, nullptr};

namespace {

// The unit cube, 0 to 1 on each axis, as twelve triangles.
constexpr uint16_t CubeIndices[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                      2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};

HRESULT MakeCube() {
  CoherentCullingRecord& c = CoherentCulling;
  if (c.CubeVertices && c.CubeIndices) return S_OK;
  void* data = nullptr;
  if (FAILED(Device->CreateVertexBuffer(8 * sizeof(D3DXVECTOR3), D3DUSAGE_WRITEONLY, D3DFVF_XYZ,
                                        D3DPOOL_DEFAULT, &c.CubeVertices, nullptr)) ||
      FAILED(c.CubeVertices->Lock(0, 0, &data, 0)))
    return E_FAIL;
  auto* corners = static_cast<D3DXVECTOR3*>(data);
  for (int i = 0; i < 8; ++i) corners[i] = {float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)};
  c.CubeVertices->Unlock();
  if (FAILED(Device->CreateIndexBuffer(sizeof CubeIndices, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                       D3DPOOL_DEFAULT, &c.CubeIndices, nullptr)) ||
      FAILED(c.CubeIndices->Lock(0, 0, &data, 0)))
    return E_FAIL;
  std::copy(std::begin(CubeIndices), std::end(CubeIndices), static_cast<uint16_t*>(data));
  c.CubeIndices->Unlock();
  return S_OK;
}

void DrawBox(const CoherentNode& node) {
  D3DXMATRIX world;
  D3DXMatrixIdentity(&world);
  world._11 = node.High.x - node.Low.x;
  world._22 = node.High.y - node.Low.y;
  world._33 = node.High.z - node.Low.z;
  world._41 = node.Low.x;
  world._42 = node.Low.y;
  world._43 = node.Low.z;
  Device->SetTransform(D3DTS_WORLD, &world);
  Device->SetFVF(D3DFVF_XYZ);
  Device->SetStreamSource(0, CoherentCulling.CubeVertices, 0, sizeof(D3DXVECTOR3));
  Device->SetIndices(CoherentCulling.CubeIndices);
  Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 12);
}

// A box is only tested, never drawn: no depth, no colour, and both sides, so
// that a box seen from within still counts its far faces.
class BoxStates {
 public:
  BoxStates() {
    Device->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite_);
    Device->GetRenderState(D3DRS_COLORWRITEENABLE, &colourWrite_);
    Device->GetRenderState(D3DRS_CULLMODE, &cull_);
    Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    Device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    Device->SetTexture(0, nullptr);
  }
  ~BoxStates() {
    Device->SetRenderState(D3DRS_ZWRITEENABLE, zWrite_);
    Device->SetRenderState(D3DRS_COLORWRITEENABLE, colourWrite_);
    Device->SetRenderState(D3DRS_CULLMODE, cull_);
  }

 private:
  DWORD zWrite_ = TRUE, colourWrite_ = 0x0F, cull_ = D3DCULL_CCW;
};

uint32_t NextRandom() {
  uint32_t& x = CoherentCulling.RandomState;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return x;
}

float SquaredDistance(const D3DXVECTOR3& p, const CoherentNode& node) {
  const auto gap = [](float v, float low, float high) {
    return v < low ? low - v : v > high ? v - high : 0.0f;
  };
  const float dx = gap(p.x, node.Low.x, node.High.x), dy = gap(p.y, node.Low.y, node.High.y),
              dz = gap(p.z, node.Low.z, node.High.z);
  return dx * dx + dy * dy + dz * dz;
}

struct Issued {
  int node;
  IDirect3DQuery9* query;
  bool wasHidden;  // false: the periodic query of a leaf visible last frame
};

// One frame's traversal. The eye and the near plane's reach come from the
// view, like the frustum.
class Traversal {
 public:
  explicit Traversal(const CullingView& view) : frustum_(view.Frustum) {
    D3DXMATRIX inverse;
    D3DXMatrixInverse(&inverse, nullptr, &view.View);
    eye_ = {inverse._41, inverse._42, inverse._43};
    const D3DXVECTOR3 clipCorner{1.0f, 1.0f, 0.0f};
    D3DXVECTOR3 corner{};
    if (D3DXMatrixInverse(&inverse, nullptr, &view.ViewProjection)) {
      D3DXVec3TransformCoord(&corner, &clipCorner, &inverse);
      const float dx = corner.x - eye_.x, dy = corner.y - eye_.y, dz = corner.z - eye_.z;
      nearReach_ = dx * dx + dy * dy + dz * dz;
    }
  }

  void Run() {
    Push(0);
    while (!nearest_.empty() || !issued_.empty()) {
      while (!issued_.empty() && (nearest_.empty() || Arrived(issued_.front()))) {
        const Issued front = issued_.front();
        issued_.pop_front();
        Handle(front, Await(front.query));
      }
      if (!nearest_.empty()) {
        const int node = nearest_.top().second;
        nearest_.pop();
        Visit(node);
      }
      if (nearest_.empty()) IssueBatch();
    }
  }

 private:
  CoherentNode& Node(int index) { return CoherentCulling.Nodes[index]; }

  void Push(int index) { nearest_.push({-SquaredDistance(eye_, Node(index)), index}); }

  void Visit(int index) {
    CoherentNode& node = Node(index);
    const bool wasVisible = node.Visible && node.LastVisited + 1 == CoherentCulling.Frame;
    node.LastVisited = CoherentCulling.Frame;
    node.Visible = false;
    if (!BoxInFrustum(frustum_, node.Low, node.High)) return;
    // The near plane may cut a box the eye is close to, and a query would
    // then miss what lies behind the cut.
    if (SquaredDistance(eye_, node) <= nearReach_) {
      if (node.Tree >= 0) DrawLeaf(index, false);
      Open(index);
      return;
    }
    if (!wasVisible) {
      hidden_.push_back(index);
      if (hidden_.size() >= HiddenNodeBatch) IssueBatch();
      return;
    }
    if (node.Tree >= 0) DrawLeaf(index, CoherentCulling.Frame >= node.NextQuery);
    Open(index);
  }

  // A leaf's bounding mesh is its own test: drawn with depth, wrapped in a
  // query when one is wanted, it counts what is in front of it so far and,
  // if any, stands as an occluder for what follows.
  void DrawLeaf(int index, bool queried) {
    const SceneObject& tree = ObjectList[Node(index).Tree];
    IDirect3DQuery9* query = queried ? TakeQuery() : nullptr;
    if (query) query->Issue(D3DISSUE_BEGIN);
    DrawTreeBounds(tree);
    if (!query) return;
    query->Issue(D3DISSUE_END);
    issued_.push_back({index, query, false});
  }

  // The node is visible this frame: its ancestors are, a leaf's tree is kept,
  // an inner node's children are visited.
  void Open(int index) {
    for (int i = index; i >= 0 && !Node(i).Visible; i = Node(i).Parent) Node(i).Visible = true;
    CoherentNode& node = Node(index);
    if (node.Tree >= 0) {
      ObjectList[node.Tree].Visible = true;
      return;
    }
    Push(node.Children[0]);
    Push(node.Children[1]);
  }

  void ScheduleQuery(CoherentNode& node) {
    node.NextQuery = CoherentCulling.Frame + 1 + NextRandom() % VisibleLeafQueryInterval;
  }

  // A count of zero hides; a count or a failed query shows (a query that
  // gives nothing must not hide a tree).
  void Handle(const Issued& issued, bool visible) {
    CoherentNode& node = Node(issued.node);
    if (!visible) {
      node.Visible = false;
      return;
    }
    if (node.Tree >= 0) ScheduleQuery(node);
    if (issued.wasHidden) Open(issued.node);
  }

  // The batch's boxes under the box states, then its leaves as they are.
  void IssueBatch() {
    {
      BoxStates states;
      for (int index : hidden_) {
        if (Node(index).Tree < 0) IssueHiddenQuery(index, [&] { DrawBox(Node(index)); });
      }
    }
    for (int index : hidden_) {
      if (Node(index).Tree >= 0)
        IssueHiddenQuery(index, [&] { DrawTreeBounds(ObjectList[Node(index).Tree]); });
    }
    hidden_.clear();
  }

  // Without a query to spare the node is taken as visible.
  template <class Draw>
  void IssueHiddenQuery(int index, Draw draw) {
    IDirect3DQuery9* query = TakeQuery();
    if (!query) {
      Open(index);
      return;
    }
    query->Issue(D3DISSUE_BEGIN);
    draw();
    query->Issue(D3DISSUE_END);
    issued_.push_back({index, query, true});
  }

  IDirect3DQuery9* TakeQuery() {
    std::vector<IDirect3DQuery9*>& pool = CoherentCulling.Queries;
    if (used_ == pool.size()) {
      IDirect3DQuery9* query = nullptr;
      if (FAILED(Device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query))) return nullptr;
      pool.push_back(query);
    }
    CoherentCulling.QueriesIssued += 1;
    unflushed_ = true;
    return pool[used_++];
  }

  // The first poll after queries were issued flushes, so that a device that
  // holds its commands starts on them while the traversal goes on.
  bool Arrived(const Issued& issued) {
    DWORD samples = 0;
    const DWORD flags = unflushed_ ? D3DGETDATA_FLUSH : 0;
    unflushed_ = false;
    return issued.query->GetData(&samples, sizeof samples, flags) != S_FALSE;
  }

  static bool Await(IDirect3DQuery9* query) {
    DWORD samples = 0;
    HRESULT result;
    while ((result = query->GetData(&samples, sizeof samples, D3DGETDATA_FLUSH)) == S_FALSE) {
    }
    return FAILED(result) || samples != 0;
  }

  const ViewFrustum frustum_;
  D3DXVECTOR3 eye_{};
  float nearReach_ = 0.0f;                              // squared
  std::priority_queue<std::pair<float, int>> nearest_;  // nearest first
  std::deque<Issued> issued_;
  std::vector<int> hidden_;
  size_t used_ = 0;
  bool unflushed_ = false;  // queries issued since the last flushing poll
};

}  // namespace

void RenderCoherentOcclusion(const CullingView& view) {
  CoherentCulling.QueriesIssued = 0;
  if (!OcclusionTargetComplete() || FAILED(MakeCube()) || FAILED(BuildCoherentHierarchy()) ||
      !BeginOcclusionScene(view)) {
    MarkEveryTreeVisible(view);
    return;
  }
  for (SceneObject& tree : ObjectList) tree.Visible = false;
  CoherentCulling.Frame += 1;
  if (!CoherentCulling.Nodes.empty()) Traversal(view).Run();
  KeepTreesAtTheEye(view);
  EndOcclusionScene(view);
}

void ReleaseCoherentQueries() {
  for (IDirect3DQuery9*& query : CoherentCulling.Queries) ReleaseObject(query);
  CoherentCulling.Queries.clear();
  ReleaseObject(CoherentCulling.CubeVertices);
  ReleaseObject(CoherentCulling.CubeIndices);
}
