// A tree of one's own: LoadScene with the tree and occluder files the
// options name, an occluder made from the tree's vertices, and the scale,
// on the recording device with our real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "scene/ground.h"
#include "scene/model_bounds.h"
#include "scene/scene.h"
#include "scratch_folder.h"
#include "test_device.h"

namespace {

namespace fs = std::filesystem;

// The system's form of a path below the source tree.
std::string Source(const std::string& relative) {
  std::string path = std::string(OCC_SOURCE_DIR) + "/" + relative;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

struct Box {
  D3DXVECTOR3 low, high;
};

Box BoxOf(MeshModel* model) {
  Box box{};
  EXPECT_EQ(ModelBoundingBox(model, &box.low, &box.high), S_OK);
  return box;
}

class OwnTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetProgramState();
    MainWindow = OpenTestWindow(WindowClassName, WndProc);
    here_ = fs::current_path();
    folder_ = EnterScratchFolder("occlusion-own-tree-");
    ASSERT_EQ(InitDevice(), S_OK);
  }
  void TearDown() override {
    LeaveScratchFolder(folder_, here_);
    Cleanup();
    ObjectList.clear();
    ForestSettings = {TreeCount, false, 0};
    SceneSettings = {};
  }
  fs::path here_, folder_;
};

TEST_F(OwnTree, WithoutABoundsFileTheOccluderIsTheTreesBoundingHull) {
  ForestSettings.TreeFile = Source("docs/broadleaf/broadleaf.x");
  ForestSettings.TreeBoundsFile.clear();
  ASSERT_EQ(LoadScene(), S_OK) << FailureText();
  EXPECT_EQ(TreeMesh->MaterialCount, 2u);
  EXPECT_NE(TreeMesh->Textures[0], nullptr);  // found by the last component of a C:\ path
  EXPECT_NE(TreeMesh->Textures[1], nullptr);
  ASSERT_EQ(TreeBoundingMesh->MaterialCount, 1u);
  EXPECT_EQ(TreeBoundingMesh->Textures[0], nullptr);
  EXPECT_EQ(TreeBoundingMesh->Materials[0].Diffuse.r, 1.0f);
  EXPECT_LE(TreeBoundingMesh->MeshObject->GetNumFaces(), 128u);
  EXPECT_EQ(TreeBoundingMesh->MeshObject->GetFVF(), static_cast<DWORD>(D3DFVF_XYZ));
  // The hull holds the tree: its box holds the tree's, barely larger.
  const Box tree = BoxOf(TreeMesh), hull = BoxOf(TreeBoundingMesh);
  const float* t[2] = {&tree.low.x, &tree.high.x};
  const float* h[2] = {&hull.low.x, &hull.high.x};
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_LE(h[0][axis], t[0][axis]);
    EXPECT_GE(h[1][axis], t[1][axis]);
    EXPECT_NEAR(h[0][axis], t[0][axis], 0.02f);
    EXPECT_NEAR(h[1][axis], t[1][axis], 0.02f);
  }
  ASSERT_EQ(ObjectList.size(), static_cast<size_t>(TreeCount));
  EXPECT_EQ(ObjectList[0].Mesh, TreeMesh);
  EXPECT_EQ(ObjectList[0].BoundingMesh, TreeBoundingMesh);
}

TEST_F(OwnTree, TheScaleMultipliesTreeAndOccluderAlike) {
  ForestSettings.TreeFile = Source("docs/broadleaf/broadleaf.x");
  ForestSettings.TreeBoundsFile = Source("Materials/tree_bounding.x");
  ASSERT_EQ(LoadScene(), S_OK) << FailureText();
  const Box tree = BoxOf(TreeMesh), bounds = BoxOf(TreeBoundingMesh);
  Cleanup();
  ObjectList.clear();
  ASSERT_EQ(InitDevice(), S_OK);
  ForestSettings.TreeScale = 0.5f;
  ASSERT_EQ(LoadScene(), S_OK) << FailureText();
  const Box halfTree = BoxOf(TreeMesh), halfBounds = BoxOf(TreeBoundingMesh);
  EXPECT_EQ(halfTree.low.y, 0.5f * tree.low.y);
  EXPECT_EQ(halfTree.high.x, 0.5f * tree.high.x);
  EXPECT_EQ(halfBounds.low.z, 0.5f * bounds.low.z);
  EXPECT_EQ(halfBounds.high.y, 0.5f * bounds.high.y);
}

// A model's origin is rarely where the default tree's is (12 units above its
// foot): an own tree is put down with its lowest point on the terrain.
TEST_F(OwnTree, AnOwnTreeStandsWithItsLowestPointOnTheGround) {
  ForestSettings.TreeFile = Source("docs/broadleaf/broadleaf.x");
  ForestSettings.TreeBoundsFile.clear();
  ForestSettings.OwnTree = true;
  ForestSettings.TreeScale = 0.3f;
  ForestSettings.Trees = 20;
  ASSERT_EQ(LoadScene(), S_OK) << FailureText();
  const Box tree = BoxOf(TreeMesh);
  ASSERT_EQ(ObjectList.size(), 20u);
  for (const SceneObject& t : ObjectList) {
    SCOPED_TRACE(std::to_string(t.Position.x) + ", " + std::to_string(t.Position.z));
    // The forest's square lies on the flat middle of the terrain: ripples of
    // under half a unit, so the foot's lowest ground is within a tenth of
    // the height under the trunk.
    EXPECT_NEAR(t.Position.y + tree.low.y, GroundHeight(t.Position.x, t.Position.z), 0.1f);
  }
}

TEST_F(OwnTree, DefaultsAreTheMaterialsTreeAndItsBoundingMesh) {
  ASSERT_EQ(LoadScene(), S_OK) << FailureText();
  EXPECT_EQ(TreeMesh->Path, "Materials\\tree.x");
  EXPECT_EQ(TreeBoundingMesh->Path, "Materials\\tree_bounding.x");
  EXPECT_NE(TreeBoundingMesh->Textures[0], nullptr);  // bounding.bmp
}

std::string Backslashed(const fs::path& path) {
  std::string text = path.string();
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

// What cannot make a forest ends LoadScene with the file named and why.
TEST_F(OwnTree, AFlatOrMissingTreeFailsNamingTheFile) {
  const fs::path folder = folder_;
  std::ofstream(folder / "flat.x") << "xof 0303txt 0032\nMesh flat {\n  4;\n  0;0;0;,\n  1;0;0;,\n"
                                      "  1;1;0;,\n  0;1;0;;\n  1;\n  4;0,1,2,3;;\n}\n";
  const struct {
    std::string tree, bounds, reason;
  } cases[] = {
      // As the command line hands it on, with backslashes; named as written, with '/'.
      {Backslashed(folder / "flat.x"), "",
       (folder / "flat.x").string() +
           ": no bounding hull: all vertices lie in one plane or one point: give --tree-bounds"},
      {(folder / "none.x").string(), "", "none.x: cannot open"},
      {Source("Materials/tree.x"), (folder / "none.x").string(), "none.x: cannot open"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tree + " " + c.bounds);
    ForestSettings.TreeFile = c.tree;
    ForestSettings.TreeBoundsFile = c.bounds;
    EXPECT_EQ(LoadScene(), E_FAIL);
    EXPECT_NE(FailureText().find(c.reason), std::string::npos) << FailureText();
    EXPECT_TRUE(ObjectList.empty());
    Cleanup();
    ASSERT_EQ(InitDevice(), S_OK);
  }
}

}  // namespace
