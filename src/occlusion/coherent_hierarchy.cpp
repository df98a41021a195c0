// The bounding volume hierarchy of the coherent culling: one leaf per tree,
// split at the median along the longest extent of the trees' centres.
#include <algorithm>
#include <numeric>

#include "occlusion/coherent_culling.h"
#include "scene/model_bounds.h"
#include "scene/scene.h"

namespace {

struct Box {
  D3DXVECTOR3 low, high;
};

// A point counts as a box whose low and high are equal, so the same call also grows a box by a
// single point.
Box Union(const Box& a, const Box& b) {
  return {
      {std::min(a.low.x, b.low.x), std::min(a.low.y, b.low.y), std::min(a.low.z, b.low.z)},
      {std::max(a.high.x, b.high.x), std::max(a.high.y, b.high.y), std::max(a.high.z, b.high.z)}};
}

float Coord(const D3DXVECTOR3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

float Centre(const Box& box, int axis) {
  return (Coord(box.low, axis) + Coord(box.high, axis)) / 2;
}

float Extent(const Box& box, int axis) { return Coord(box.high, axis) - Coord(box.low, axis); }

D3DXVECTOR3 CentreOf(const Box& box) { return {Centre(box, 0), Centre(box, 1), Centre(box, 2)}; }

D3DXVECTOR3 Translation(const D3DXMATRIX& world) { return {world._41, world._42, world._43}; }

// Compares the trees' count and translations, exactly and in list order. Order matters because a
// leaf names its tree by its place in ObjectList.
bool BuiltForTheseTrees() {
  const std::vector<D3DXVECTOR3>& built = CoherentCulling.BuiltFor;
  if (built.size() != ObjectList.size()) return false;
  for (size_t i = 0; i < built.size(); ++i) {
    const D3DXVECTOR3 t = Translation(ObjectList[i].World);
    if (t.x != built[i].x || t.y != built[i].y || t.z != built[i].z) return false;
  }
  return true;
}

// The box round the eight corners of the model's box under the tree's World.
HRESULT TreeBox(const SceneObject& tree, Box* box) {
  Box local{};
  if (FAILED(ModelBoundingBox(tree.BoundingMesh, &local.low, &local.high))) return E_FAIL;
  for (int corner = 0; corner < 8; ++corner) {
    // Bits 0, 1 and 2 of corner pick x, y and z: corner 5, binary 101, takes high x, low y and
    // high z.
    const D3DXVECTOR3 p{corner & 1 ? local.high.x : local.low.x,
                        corner & 2 ? local.high.y : local.low.y,
                        corner & 4 ? local.high.z : local.low.z};
    D3DXVECTOR3 moved{};
    D3DXVec3TransformCoord(&moved, &p, &tree.World);
    *box = corner == 0 ? Box{moved, moved} : Union(*box, Box{moved, moved});
  }
  return S_OK;
}

// Builds the node of trees[begin, end), which must not be empty, and then its children. A node is
// stored before its descendants, so the root is node 0.
int BuildNode(const std::vector<Box>& boxes, std::vector<int>& trees, size_t begin, size_t end,
              int parent) {
  std::vector<CoherentNode>& nodes = CoherentCulling.Nodes;
  // Kept as an index, since the recursion's push_back may move the nodes and leave a reference
  // dangling.
  const int index = static_cast<int>(nodes.size());
  nodes.push_back(CoherentNode{{}, {}, parent, {-1, -1}, -1, false, 0, 0});
  Box box = boxes[trees[begin]];
  // The split goes by the spread of the centres, so one large tree's own size does not choose the
  // axis.
  Box centres{CentreOf(box), CentreOf(box)};
  for (size_t i = begin + 1; i < end; ++i) {
    const Box& b = boxes[trees[i]];
    box = Union(box, b);
    centres = Union(centres, Box{CentreOf(b), CentreOf(b)});
  }
  nodes[index].Low = box.low;
  nodes[index].High = box.high;
  if (end - begin == 1) {
    nodes[index].Tree = trees[begin];
    return index;
  }
  int axis = 0;
  for (int a = 1; a < 3; ++a) {
    if (Extent(centres, a) > Extent(centres, axis)) axis = a;
  }
  // Five trees split into two and three. From two trees up neither half is empty, so the recursion
  // ends even where all centres coincide.
  const size_t middle = begin + (end - begin) / 2;
  std::nth_element(trees.begin() + begin, trees.begin() + middle, trees.begin() + end,
                   [&](int a, int b) { return Centre(boxes[a], axis) < Centre(boxes[b], axis); });
  const int first = BuildNode(boxes, trees, begin, middle, index);
  const int second = BuildNode(boxes, trees, middle, end, index);
  nodes[index].Children[0] = first;
  nodes[index].Children[1] = second;
  return index;
}

}  // namespace

HRESULT BuildCoherentHierarchy() {
  if (BuiltForTheseTrees()) return S_OK;
  CoherentCulling.Nodes.clear();
  CoherentCulling.BuiltFor.clear();
  // boxes keeps ObjectList's order while BuildNode reorders only trees, so each leaf's Tree is an
  // index into ObjectList.
  std::vector<Box> boxes(ObjectList.size());
  for (size_t i = 0; i < ObjectList.size(); ++i) {
    // A failure leaves Nodes and BuiltFor empty, so the next call builds again instead of taking
    // the trees as done.
    if (FAILED(TreeBox(ObjectList[i], &boxes[i]))) return E_FAIL;
  }
  std::vector<int> trees(ObjectList.size());
  std::iota(trees.begin(), trees.end(), 0);
  // BuildNode reads trees[begin] at once, so an empty list must not reach it.
  if (!trees.empty()) BuildNode(boxes, trees, 0, trees.size(), -1);
  for (const SceneObject& tree : ObjectList)
    CoherentCulling.BuiltFor.push_back(Translation(tree.World));
  return S_OK;
}
