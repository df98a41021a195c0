// The program's own start-up on the real OpenGL device, headless, in a
// scratch working directory that sees the repository's Materials/; the end
// through the window's destruction, as the program ends. The fixture of the
// GL tests of the frame, of the visibility strategies and of the long runs,
// with the forest they cull, the poses they see it from and the popping
// they measure.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "gfx/d3dx9.h"
#include "occlusion/culling_view.h"
#include "scene/scene.h"

class ProgramScene : public ::testing::Test {
 public:
  // The camera at a pose, with the matrix of the previous frame already
  // built so that the next frame starts from exactly that pose.
  static void PlaceCamera(D3DXVECTOR3 position, D3DXVECTOR3 rotation);

 protected:
  static void SetUpTestSuite();
  // Leaves nothing behind: the scratch folder goes, Materials/ only as a
  // link; destroying the window runs Cleanup, which nothing of the device may
  // outlive.
  static void TearDownTestSuite();
  // The program's trees, its occlusion pass, no key down, the camera at
  // (0, 10, 0) looking along +z.
  void SetUp() override;

  static SceneObject Tree(float x, float z);

 private:
  static std::vector<SceneObject> LoadedTrees;
  static std::filesystem::path StartFolder, Folder;
};

// The forest: the program's trees placed from one fixed seed.
void PlantForest();

struct ForestPose {
  D3DXVECTOR3 position, rotation;
};
// Among the trees, turned into them, where many trees hide others: the pose
// of the checks of a single frame.
inline const ForestPose AmongTheTrees = {{-40.0f, 8.0f, -60.0f}, {0.05f, 0.6f, 0.0f}};
// In the forest and over it: at its centre looking along +z, among the
// trees turned either way, above its near edge, at its side looking across
// it, and high up looking down into it.
inline const ForestPose ForestPoses[] = {
    {{0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    AmongTheTrees,
    {{60.0f, 12.0f, 30.0f}, {0.0f, -2.0f, 0.0f}},
    {{0.0f, 60.0f, -220.0f}, {0.25f, 0.0f, 0.0f}},
    {{-200.0f, 15.0f, 0.0f}, {0.0f, 1.5707963f, 0.0f}},
    {{0.0f, 110.0f, -120.0f}, {0.7f, 0.3f, 0.0f}},
};

// A visibility step that keeps every tree.
void MarkAllVisible(const CullingView& view);
// Each tree's Visible flag, in ObjectList's order, as the last step left it.
std::vector<bool> VisibleFlags();

// The popping the benchmark measures: the share of pixels in which the
// frame just drawn differs from a frame at the same pose with every tree
// drawn (DifferingShare). Draws that frame, and leaves the visibility step
// as it found it.
double PoppingShare();
