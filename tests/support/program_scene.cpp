/*
 * Starts the program once per suite on an offscreen window and resets its globals before each
 * test. Suite setup enters the scratch folder, opens the window, creates the device and then
 * prepares the scene, keeping a copy of the trees for SetUp to restore. The free functions change
 * or read the same ObjectList and VisibilityStep, which the next SetUp puts back.
 */
#include "program_scene.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "app/lifecycle.h"
#include "app/window.h"
#include "camera/camera.h"
#include "frame/frame.h"
#include "gfx/device.h"
#include "occlusion/blocking_queries.h"
#include "occlusion/occlusion.h"
#include "occlusion/visibility_strategy.h"
#include "pixel_diff.h"
#include "platform/gl/gl_diagnostics.h"
#include "scratch_folder.h"
#include "test_window.h"

std::vector<SceneObject> ProgramScene::LoadedTrees;
std::filesystem::path ProgramScene::StartFolder, ProgramScene::Folder;

void ProgramScene::PlaceCamera(D3DXVECTOR3 position, D3DXVECTOR3 rotation) {
  CameraPosition = position;
  CameraRotation = rotation;
  CameraMatrix = {};
}

void ProgramScene::SetUpTestSuite() {
  // Set before the window opens, because SDL picks its video driver when video starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  StartFolder = std::filesystem::current_path();
  Folder = EnterScratchFolder("occlusion-gl-");
  MainWindow = OpenTestWindow(WindowClassName, WndProc);
  ASSERT_TRUE(SUCCEEDED(InitDevice())) << FailureText();
  ObjectList.clear();  // a previous suite of this process placed its trees
  ASSERT_TRUE(SUCCEEDED(PrepareScene())) << FailureText();
  LoadedTrees = ObjectList;
}

void ProgramScene::TearDownTestSuite() {
  CloseTestWindow(MainWindow, WindowClassName);
  EXPECT_EQ(GlLiveObjectCount(), 0) << "device objects outlived Cleanup";
  LeaveScratchFolder(Folder, StartFolder);
}

void ProgramScene::SetUp() {
  ObjectList = LoadedTrees;
  VisibilityStep = RenderOcclusion;
  std::fill(std::begin(KeyStateTable), std::end(KeyStateTable), 0);
  PlaceCamera({0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
}

SceneObject ProgramScene::Tree(float x, float z) {
  return SceneObject{TreeMesh, TreeBoundingMesh, {x, 12.0f, z}, {}, false};
}

void PlantForest() {
  // Seeding comes before placing, so every call plants the same forest whatever random numbers
  // were drawn earlier.
  SeedRandom(20261221);
  ObjectList.clear();
  PlaceTrees(TreeCount);
}

void MarkAllVisible(const CullingView&) {
  for (SceneObject& tree : ObjectList) tree.Visible = true;
}

std::vector<bool> VisibleFlags() {
  std::vector<bool> flags;
  for (const SceneObject& tree : ObjectList) flags.push_back(tree.Visible);
  return flags;
}

double PoppingShare() {
  // Read first, since the RenderFrame below draws over the culled picture.
  const Picture culled = ReadBackBuffer();
  void (*const step)(const CullingView&) = VisibilityStep;
  VisibilityStep = MarkAllVisible;
  RenderFrame(KeyStateTable);
  VisibilityStep = step;
  return DifferingShare(culled, ReadBackBuffer());
}
