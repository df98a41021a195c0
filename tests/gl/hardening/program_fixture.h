// The program's own start-up on the real OpenGL device, headless, in a
// scratch working directory of its own that sees the repository's
// Materials/; the end through the window's destruction, as the program
// ends. Each test program runs its frames through RenderFrame.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/lifecycle.h"
#include "app/window.h"
#include "gfx/device.h"
#include "gfx/win32.h"
#include "platform/gl/gl_diagnostics.h"
#include "render/frame.h"
#include "scene/scene.h"

#ifndef OCC_SOURCE_DIR
#error "OCC_SOURCE_DIR must name the repository"
#endif

class RunningProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    namespace fs = std::filesystem;
    Folder() = fs::temp_directory_path() / ("occlusion-hardening-" + std::to_string(getpid()));
    fs::create_directories(Folder());
    if (!fs::exists(Folder() / "Materials"))
      fs::create_directory_symlink(fs::path(OCC_SOURCE_DIR) / "Materials", Folder() / "Materials");
    fs::current_path(Folder());
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WndProc;
    windowClass.lpszClassName = WindowClassName;
    RegisterClassExA(&windowClass);
    MainWindow = CreateWindowExA(0, WindowClassName, "Occlusion Culling", WS_OVERLAPPEDWINDOW, 0, 0,
                                 1024, 768, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(SUCCEEDED(InitDevice())) << FailureText();
    ObjectList.clear();  // a previous suite of this process placed its trees
    ASSERT_TRUE(SUCCEEDED(PrepareScene())) << FailureText();
  }

  // Destroying the window runs Cleanup: nothing of the device may outlive it.
  static void TearDownTestSuite() {
    DestroyWindow(MainWindow);
    UnregisterClassA(WindowClassName, nullptr);
    EXPECT_EQ(GlLiveObjectCount(), 0) << "device objects outlived Cleanup";
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(Folder());
  }

  static void RenderFrames(int count) {
    for (int i = 0; i < count; ++i) RenderFrame(KeyStateTable);
  }

  static std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
  }
};
