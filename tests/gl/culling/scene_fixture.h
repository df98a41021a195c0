// The program's own start-up on the real OpenGL device, headless, in a
// scratch working directory that sees the repository's Materials/.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/lifecycle.h"
#include "app/window.h"
#include "camera/camera.h"
#include "gfx/device.h"
#include "gfx/win32.h"
#include "render/frame.h"
#include "scene/scene.h"
#include "test_window.h"

#ifndef OCC_SOURCE_DIR
#error "OCC_SOURCE_DIR must name the repository"
#endif

class ProgramScene : public ::testing::Test {
 public:
  // The back buffer's pixels (B, G, R, X per pixel), top row first.
  static std::vector<uint32_t> ReadBackBuffer(UINT* width, UINT* height);
  // The camera at a pose, with the matrix of the previous frame already
  // built so that the next frame starts from exactly that pose.
  static void PlaceCamera(D3DXVECTOR3 position, D3DXVECTOR3 rotation) {
    CameraPosition = position;
    CameraRotation = rotation;
    CameraMatrix = {};
  }

 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    namespace fs = std::filesystem;
    StartFolder = fs::current_path();
    Folder = fs::temp_directory_path() / ("occlusion-gl-" + std::to_string(getpid()));
    fs::create_directories(Folder);
    if (!fs::exists(Folder / "Materials"))
      fs::create_directory_symlink(fs::path(OCC_SOURCE_DIR) / "Materials", Folder / "Materials");
    fs::current_path(Folder);
    MainWindow = OpenTestWindow(WindowClassName, WndProc);
    ASSERT_TRUE(SUCCEEDED(InitDevice())) << FailureText();
    ASSERT_TRUE(SUCCEEDED(PrepareScene())) << FailureText();
    LoadedTrees = ObjectList;
  }

  // Leaves nothing behind: the scratch folder goes, Materials/ only as a link.
  static void TearDownTestSuite() {
    CloseTestWindow(MainWindow, WindowClassName);
    std::filesystem::current_path(StartFolder);
    std::filesystem::remove_all(Folder);
  }

  void SetUp() override {
    ObjectList = LoadedTrees;
    VisibilityStep = RenderOcclusion;
    std::fill(std::begin(KeyStateTable), std::end(KeyStateTable), 0);
    PlaceCamera({0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
  }

  static SceneObject Tree(float x, float z) {
    return SceneObject{TreeMesh, TreeBoundingMesh, {x, 12.0f, z}, {}, false};
  }

  static std::vector<SceneObject> LoadedTrees;
  static std::filesystem::path StartFolder, Folder;
};
