// The visibility strategies the frame can run instead of the program's
// blocking pass: the registry the live switch cycles, and what each strategy
// keeps at fixed poses.
#include <string>
#include <vector>

#include "gfx/device.h"
#include "occlusion/occlusion.h"
#include "occlusion/visibility_strategy.h"
#include "scene_fixture.h"

std::vector<SceneObject> ProgramScene::LoadedTrees;
std::filesystem::path ProgramScene::StartFolder, ProgramScene::Folder;

namespace {

HRESULT StepOf(const char* name) {
  const VisibilityStrategyRecord* strategy = FindVisibilityStrategy(name);
  EXPECT_NE(strategy, nullptr) << name;
  return strategy ? strategy->Step() : E_FAIL;
}

std::vector<bool> VisibleFlags() {
  std::vector<bool> flags;
  for (const SceneObject& tree : ObjectList) flags.push_back(tree.Visible);
  return flags;
}

using Strategies = ProgramScene;

TEST_F(Strategies, TheRegistryStartsWithTheProgramsPassAndFindsEachByName) {
  std::vector<std::string> names;
  for (int i = 0; i < VisibilityStrategyCount; ++i) names.push_back(VisibilityStrategies[i].Name);
  EXPECT_EQ(names, (std::vector<std::string>{"queries", "frustum", "all"}));
  EXPECT_EQ(VisibilityStrategies[0].Step, RenderOcclusion);
  for (int i = 0; i < VisibilityStrategyCount; ++i)
    EXPECT_EQ(FindVisibilityStrategy(VisibilityStrategies[i].Name), &VisibilityStrategies[i]);
  EXPECT_EQ(FindVisibilityStrategy("Queries"), nullptr);
  EXPECT_EQ(FindVisibilityStrategy(""), nullptr);
}

// The camera looks along +z from (0, 10, 0) with a 4:3 view. The tree's
// sphere (radius about 10) decides: one whose trunk lies outside the view
// but whose crown reaches into it is kept.
TEST_F(Strategies, FrustumKeepsTheTreesWhoseSphereReachesIntoTheView) {
  ObjectList = {Tree(0.0f, 60.0f),    // ahead
                Tree(0.0f, -60.0f),   // behind
                Tree(100.0f, 60.0f),  // far to the right
                Tree(41.0f, 60.0f),   // its trunk just outside the right edge
                Tree(0.0f, 2000.0f)}; // beyond the far plane
  RenderFrame();
  ASSERT_EQ(StepOf("frustum"), S_OK);
  EXPECT_EQ(VisibleFlags(), (std::vector<bool>{true, false, false, true, false}));
}

// The step reads the device's transforms as they are when it runs, not the
// camera's variables: a view turned half round keeps the tree behind.
TEST_F(Strategies, FrustumFollowsTheDevicesViewTransform) {
  ObjectList = {Tree(0.0f, 60.0f), Tree(0.0f, -60.0f)};
  RenderFrame();
  D3DXMATRIX view{};
  Device->GetTransform(D3DTS_VIEW, &view);
  for (int column : {0, 2})
    for (int row = 0; row < 4; ++row) view.m[row][column] = -view.m[row][column];
  Device->SetTransform(D3DTS_VIEW, &view);
  ASSERT_EQ(StepOf("frustum"), S_OK);
  EXPECT_EQ(VisibleFlags(), (std::vector<bool>{false, true}));
}

TEST_F(Strategies, AllKeepsEveryTree) {
  ObjectList = {Tree(0.0f, -60.0f), Tree(0.0f, 2000.0f)};
  ASSERT_EQ(StepOf("all"), S_OK);
  EXPECT_EQ(VisibleFlags(), (std::vector<bool>{true, true}));
}

}  // namespace
