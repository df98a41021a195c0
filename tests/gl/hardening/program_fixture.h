// The program's own start-up on the real OpenGL device, headless, in a
// scratch working directory of its own that sees the repository's
// Materials/; the end through the window's destruction, as the program
// ends. Each test program runs its frames through RenderFrame.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/lifecycle.h"
#include "app/window.h"
#include "frame/frame.h"
#include "gfx/device.h"
#include "gfx/win32.h"
#include "platform/gl/gl_diagnostics.h"
#include "scene/scene.h"
#include "scratch_folder.h"
#include "test_window.h"

class RunningProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Folder() = EnterScratchFolder("occlusion-hardening-");
    MainWindow = OpenTestWindow(WindowClassName, WndProc);
    ASSERT_TRUE(SUCCEEDED(InitDevice())) << FailureText();
    ObjectList.clear();  // a previous suite of this process placed its trees
    ASSERT_TRUE(SUCCEEDED(PrepareScene())) << FailureText();
  }

  // Destroying the window runs Cleanup: nothing of the device may outlive it.
  static void TearDownTestSuite() {
    CloseTestWindow(MainWindow, WindowClassName);
    EXPECT_EQ(GlLiveObjectCount(), 0) << "device objects outlived Cleanup";
    LeaveScratchFolder(Folder(), std::filesystem::temp_directory_path());
  }

  static void RenderFrames(int count) {
    for (int i = 0; i < count; ++i) RenderFrame(KeyStateTable);
  }

  static std::filesystem::path& Folder() {
    static std::filesystem::path folder;
    return folder;
  }
};
