// Levels of detail on the recording device: the coarser meshes made from the
// program's tree, the choice of a level by distance, and the impostors'
// atlases made, drawn and released with the device's other objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "frame/frame.h"
#include "render/detail_choice.h"
#include "render/impostors.h"
#include "scene/detail_levels.h"
#include "scratch_folder.h"
#include "test_device.h"

namespace {

class DetailLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetProgramState();
    MainWindow = OpenTestWindow(WindowClassName, WndProc);
    const auto here = std::filesystem::current_path();
    const auto folder = EnterScratchFolder("occlusion-detail-levels-");
    ASSERT_EQ(InitDevice(), S_OK);
    ForestSettings = {};
    ForestSettings.Trees = 3;
    ForestSettings.SeedChosen = true;
    ASSERT_EQ(PrepareScene(), S_OK) << FailureText();
    LeaveScratchFolder(folder, here);
  }
  void TearDown() override {
    DetailSettings = {};
    ForgetDetailLevels();
    Cleanup();
    ObjectList.clear();
  }
};

TEST_F(DetailLevels, TheTreesCoarserMeshesHaveFewerTrianglesAndGrowingErrors) {
  const ModelDetail* detail = DetailOf(TreeMesh);
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->Meshes[0].Triangles, 2120u);
  EXPECT_EQ(detail->Error[0], 0.0f);
  for (int k = 1; k <= DetailMeshCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_LT(detail->Meshes[k].Triangles, detail->Meshes[k - 1].Triangles);
    EXPECT_GT(detail->Error[k], 0.0f);
    EXPECT_GE(detail->Error[k], detail->Error[k - 1]);
    // The needles are 2000 triangles of separate cards: they must shrink too,
    // which only the merging of nearby vertices does.
    D3DXATTRIBUTERANGE subsets[2];
    DWORD size = 2;
    ASSERT_EQ(detail->Meshes[k].Mesh->GetAttributeTable(subsets, &size), S_OK);
    EXPECT_LT(subsets[1].FaceCount, 2000u * DetailMeshShares[k - 1] * 2.5f);
    EXPECT_GT(subsets[1].FaceCount, 0u);
  }
  EXPECT_GE(detail->Error[ImpostorLevel], detail->Error[DetailMeshCount]);
  EXPECT_EQ(DetailOf(TreeMesh), detail);           // made once, kept by model
  EXPECT_EQ(DetailOf(TreeBoundingMesh), nullptr);  // 128 triangles: drawn as itself
}

TEST(DetailChoice, TheCoarsestLevelWithinTheLimitWithAMarginBeforeGoingCoarser) {
  // Levels whose errors span 1 pixel at 100, 200 and 400 units.
  const float error[DetailLevelCount] = {0.0f, 1.0f, 2.0f, 4.0f};
  const float pixelsPerUnit = 100.0f;
  const float margin = 1.0f + DetailHysteresis;
  const struct {
    int current;
    float distance;
    int level;
  } cases[] = {
      {0, 1.0f, 0},  // nearest: full mesh
      {0, 99.0f, 0},
      {0, 100.0f * margin + 1.0f, 1},  // past the margin: coarser
      {0, 100.0f * margin - 1.0f, 0},  // within it: stays
      {1, 101.0f, 1},                  // back inside the margin, still allowed: stays
      {1, 99.0f, 0},                   // no longer allowed: finer at once
      {0, 10000.0f, ImpostorLevel},    // farthest: impostor
      {3, 399.0f, 2},                  // impostor too coarse: the coarsest allowed
      {2, 410.0f, 2},                  // impostor allowed but within the margin
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " at " + std::to_string(c.distance));
    EXPECT_EQ(ChooseDetailLevel(error, c.current, c.distance, pixelsPerUnit, 1.0f), c.level);
  }
  // The limit in pixels: two pixels allow each level at half the distance.
  EXPECT_EQ(ChooseDetailLevel(error, 0, 130.0f, pixelsPerUnit, 2.0f), 2);
}

TEST(DetailChoice, PixelsPerUnitIsHalfTheHeightTimesTheProjectionsYScale) {
  D3DXMATRIX projection{};
  projection._22 = 2.0f;
  EXPECT_FLOAT_EQ(PixelsPerUnit(projection, 768), 768.0f);
}

TEST_F(DetailLevels, FarTreesDrawAsImpostorsWhoseAtlasIsReleasedAtResetAndExit) {
  DetailSettings.On = true;
  DetailSettings.MaxPixels = 1000.0f;  // every tree far enough for its impostor
  null_platform::ClearLog();
  uint8_t keys[256] = {};
  RenderFrame(keys);
  const auto& log = null_platform::Log();
  int created = -1, drawn = -1;
  for (int i = 0; i < int(log.size()); ++i) {
    if (created < 0 && log[i].rfind("Device.CreateTexture(384, 384, 1, 0x1,", 0) == 0) created = i;
    if (log[i].rfind("Device.DrawPrimitive(4, 0,", 0) == 0) drawn = i;
  }
  ASSERT_GE(created, 0) << "the atlas is a 384 by 384 render target";
  EXPECT_GT(drawn, created);
  EXPECT_NE(ImpostorAtlas(TreeMesh), nullptr);
  int visible = 0;
  for (const SceneObject& tree : ObjectList) visible += tree.Visible;
  EXPECT_EQ(DetailState.Drawn[ImpostorLevel], visible);
  EXPECT_EQ(FrameStats.TrianglesRendered, 2u * visible);
  // A reset refuses to run beside a default-pool object.
  ASSERT_EQ(ResetDevice(), S_OK);
  EXPECT_EQ(ImpostorAtlas(TreeMesh), nullptr);
  RenderFrame(keys);
  EXPECT_NE(ImpostorAtlas(TreeMesh), nullptr);  // made again when next needed
  Cleanup();
  EXPECT_EQ(NullLiveObjectCount(), 0);
}

}  // namespace
