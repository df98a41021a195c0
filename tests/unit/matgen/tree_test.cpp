#include "tree.h"
#include "mesh_checks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct SolidCase {
  const char* name;
  Model (*build)();
  size_t pieces;
};

const SolidCase Solids[] = {
    {"tree", BuildTree, 6},
    {"tree_bounding", BuildTreeBounding, 6},
};

double MinY(const Mesh& mesh) {
  return std::min_element(mesh.positions.begin(), mesh.positions.end(),
                          [](Vec3 a, Vec3 b) { return a.y < b.y; })
      ->y;
}

double MaxY(const Mesh& mesh) {
  return std::max_element(mesh.positions.begin(), mesh.positions.end(),
                          [](Vec3 a, Vec3 b) { return a.y < b.y; })
      ->y;
}

std::vector<Vec3> PieceVertices(const Mesh& mesh,
                                const std::vector<std::array<uint32_t, 3>>& piece) {
  std::vector<Vec3> points;
  for (const auto& t : piece)
    for (uint32_t i : t) points.push_back(mesh.positions[i]);
  return points;
}

}  // namespace

// Each piece of the tree and of its occluder must be a closed solid whose
// faces point outwards, or back-face culling opens holes into it.
TEST(TreeSolids, EveryPieceIsClosedAndFacesOutwards) {
  for (const SolidCase& solid : Solids) {
    SCOPED_TRACE(solid.name);
    Model model = solid.build();
    auto pieces = Pieces(model.mesh);
    EXPECT_EQ(pieces.size(), solid.pieces);
    for (const auto& piece : pieces) {
      EXPECT_TRUE(IsClosed(model.mesh, piece));
      EXPECT_GT(SignedVolume(model.mesh, piece), 0.0);
    }
  }
}

// The tree's pieces are convex, which makes "all corners of an occluder
// piece inside a tree piece" mean "the whole occluder piece inside".
TEST(TreeSolids, TreePiecesAreConvex) {
  Model tree = BuildTree();
  for (const auto& piece : Pieces(tree.mesh))
    for (Vec3 p : PieceVertices(tree.mesh, piece))
      EXPECT_LE(PlaneExcess(tree.mesh, piece, p), 1e-6);
}

// The occluder must hide no more than the tree: every occluder piece lies
// strictly inside one of the tree's pieces.
TEST(TreeSolids, BoundingMeshIsInscribedInTheTree) {
  Model tree = BuildTree();
  Model bounding = BuildTreeBounding();
  auto treePieces = Pieces(tree.mesh);
  for (const auto& piece : Pieces(bounding.mesh)) {
    auto corners = PieceVertices(bounding.mesh, piece);
    bool inside = std::any_of(treePieces.begin(), treePieces.end(), [&](const auto& solid) {
      return std::all_of(corners.begin(), corners.end(),
                         [&](Vec3 p) { return PlaneExcess(tree.mesh, solid, p) < -1e-3; });
    });
    EXPECT_TRUE(inside) << "an occluder piece reaches outside the tree, near y = "
                        << corners.front().y;
  }
}

// The occluder fills the tree closely, so that a tree peeking out behind
// another is still found visible: its outline spans nearly the tree's width
// and height.
TEST(TreeSolids, BoundingMeshFillsTheTreeOutline) {
  Model tree = BuildTree();
  Model bounding = BuildTreeBounding();
  auto widest = [](const Mesh& mesh) {
    double r = 0;
    for (Vec3 p : mesh.positions) r = std::max(r, std::hypot(p.x, p.z));
    return r;
  };
  EXPECT_GT(widest(bounding.mesh), 0.88 * widest(tree.mesh));
  EXPECT_GT(MaxY(bounding.mesh) - MinY(bounding.mesh), 0.97 * (MaxY(tree.mesh) - MinY(tree.mesh)));
}

TEST(TreeSolids, TreeStandsOnItsBaseAtMinusTwelve) {
  Model tree = BuildTree();
  EXPECT_DOUBLE_EQ(MinY(tree.mesh), -12.0);
  EXPECT_NEAR(MaxY(tree.mesh) - MinY(tree.mesh), 30.0, 1.0);
}

// The loader makes one vertex per position (no normals are written).
TEST(TreeSolids, VertexCountsSuitFullAndLowDetail) {
  size_t treeVertices = BuildTree().mesh.positions.size();
  size_t boundingVertices = BuildTreeBounding().mesh.positions.size();
  EXPECT_GE(treeVertices, 1000u);
  EXPECT_LE(treeVertices, 2000u);
  EXPECT_GE(boundingVertices, 10u);
  EXPECT_LT(boundingVertices, 100u);
}
