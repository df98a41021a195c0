// The benchmark's walk goes round the trees: a pose inside one steps sideways
// to the nearest spot clear of every tree, and the tree's reach and height
// come from the program's own tree.x.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "camera_path.h"
#include "program_step.h"
#include "scene/scene.h"
#include "tree_shape.h"

namespace {

constexpr float Pi = 3.14159265f;

struct Case {
  const char* what;
  std::vector<std::pair<float, float>> trees;  // x, z of each trunk, standing at y 12
  Pose pose;
  D3DXVECTOR3 expected;
};

std::vector<std::pair<float, float>> Grid(float spacing, float extent) {
  std::vector<std::pair<float, float>> trees;
  for (float x = -extent; x <= extent; x += spacing)
    for (float z = -extent; z <= extent; z += spacing) trees.emplace_back(x, z);
  return trees;
}

void Plant(const std::vector<std::pair<float, float>>& trees) {
  ObjectList.clear();
  for (const auto& [x, z] : trees) {
    SceneObject tree{};
    tree.Position = {x, 12.0f, z};
    ObjectList.push_back(tree);
  }
}

TEST(BenchPath, TreeReachAndTopComeFromTheTreeMesh) {
  std::string error;
  ASSERT_TRUE(LoadTreeShape(std::string(OCC_SOURCE_DIR) + "/Materials\\tree.x", 1.0f, &error))
      << error;
  EXPECT_NEAR(TreeShape.reach, 8.0f, 1e-3f);  // the lowest layer's underside
  EXPECT_NEAR(TreeShape.top, 18.0f, 1e-3f);   // the top layer's tip
  // A scaled tree (--tree-scale) is kept clear of as drawn.
  ASSERT_TRUE(LoadTreeShape(std::string(OCC_SOURCE_DIR) + "/Materials\\tree.x", 0.5f, &error))
      << error;
  EXPECT_NEAR(TreeShape.reach, 4.0f, 1e-3f);
  EXPECT_NEAR(TreeShape.top, 9.0f, 1e-3f);

  EXPECT_FALSE(LoadTreeShape(std::string(OCC_SOURCE_DIR) + "/Materials\\none.x", 1.0f, &error));
  EXPECT_NE(error.find("none.x"), std::string::npos) << error;
}

// Reach 8 and the near plane's corners: the camera keeps 9.6 from each axis,
// below the tree tops (y 30 plus 1.6).
TEST(BenchPath, PosesStepSidewaysOutOfTheTrees) {
  TreeShape = {8.0f, 18.0f};
  const Case cases[] = {
      {"clear of every tree: stays", {{50, 50}}, {{0, 10, 0}, {0, 0, 0}}, {0, 10, 0}},
      {"inside a tree: the fewest whole units along its right",
       {{0, 0}},
       {{3, 10, 0}, {0, 0, 0}},
       {10, 10, 0}},
      {"turned a quarter: its right is -z, the nearer way out is left",
       {{0, 0}},
       {{0, 10, 3}, {0, Pi / 2, 0}},
       {0, 10, 10}},
      {"between two trees: past both", {{-6, 0}, {6, 0}}, {{0, 10, 0}, {0, 0, 0}}, {16, 10, 0}},
      {"above the tree tops: stays", {{0, 0}}, {{3, 40, 0}, {0, 0, 0}}, {3, 40, 0}},
      {"no clear spot within 60 units: stays", Grid(5, 100), {{1, 10, 1}, {0, 0, 0}}, {1, 10, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plant(c.trees);
    const Pose moved = OutsideTrees(c.pose);
    EXPECT_NEAR(moved.position.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(moved.position.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(moved.position.z, c.expected.z, 1e-4f);
    EXPECT_EQ(moved.rotation.y, c.pose.rotation.y);
  }
  ObjectList.clear();
}

// The lead-in frames of the lagging strategies follow the path no faster than
// the program moves and turns at 60 FPS, and no slower either: one of the two
// is at its limit. The phases split the path where the poses do.
TEST(BenchPath, OneFrameAlongThePathIsOneProgramStep) {
  const ProgramStep step{15.0f * 1.25f / 60.0f, 0.51f / 60.0f};
  for (float share : {0.0f, 0.1f, 0.37f, 0.5f, 0.6f, 0.69f, 0.8f, 0.99f}) {
    SCOPED_TRACE(share);
    const float frame = FrameShareAt(share, step);
    ASSERT_GT(frame, 0.0f);
    const Pose a = PoseAlong(std::max(0.0f, share - frame)), b = PoseAlong(std::max(frame, share));
    const float moved = std::hypot(b.position.x - a.position.x, b.position.y - a.position.y,
                                   b.position.z - a.position.z);
    const float turned =
        std::max(std::fabs(b.rotation.x - a.rotation.x), std::fabs(b.rotation.y - a.rotation.y));
    const float used = std::max(moved / step.distance, turned / step.turn);
    EXPECT_GT(used, 0.9f);
    EXPECT_LT(used, 1.1f);
  }
  EXPECT_EQ(PhaseAlong(ShareOf(149, 300)), PathPhase::Walk);
  EXPECT_EQ(PhaseAlong(ShareOf(150, 300)), PathPhase::Climb);
  EXPECT_EQ(PhaseAlong(ShareOf(209, 300)), PathPhase::Climb);
  EXPECT_EQ(PhaseAlong(ShareOf(210, 300)), PathPhase::Flight);
  EXPECT_STREQ(PhaseName(PathPhase::Flight), "flight");
}

}  // namespace
