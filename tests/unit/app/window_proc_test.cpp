// The window procedure's message table and the entry point's order.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/window.h"
#include "frame/frame.h"
#include "gfx/device.h"
#include "occlusion/blocking_queries.h"
#include "occlusion/occlusion.h"
#include "occlusion/visibility_strategy.h"
#include "platform/null/null_platform.h"
#include "scene/scene.h"
#include "scratch_folder.h"
#include "test_device.h"

namespace {

// The fixture clears KeyStateTable before and after each test because WndProc writes to that
// global table, and a key left held would carry over into whatever runs next.
class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetProgramState();
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
  }
  void TearDown() override { std::memset(KeyStateTable, 0, sizeof KeyStateTable); }
};

// Every step runs on the table the earlier steps left, so the order of rows matters: 'W' has to be
// down before its WM_KEYUP row proves anything.
TEST_F(Window, KeyMessagesKeepTheKeyTable) {
  struct Step {
    UINT message;
    WPARAM key;
    uint8_t expected;  // the entry of key afterwards
  };
  const Step steps[] = {
      {WM_KEYDOWN, 'W', 1}, {WM_KEYDOWN, 'W', 1},     // a repeat keeps it held
      {WM_KEYUP, 'W', 0},   {WM_SYSKEYDOWN, 'M', 0},  // Alt held: not handled
      {WM_KEYDOWN, 255, 1}, {WM_KEYUP, 255, 0},
  };
  for (const Step& step : steps) {
    WndProc(nullptr, step.message, step.key, 0);
    EXPECT_EQ(KeyStateTable[step.key], step.expected) << step.message << " " << step.key;
  }
  uint8_t before[256];
  std::memcpy(before, KeyStateTable, sizeof before);
  // Keys past the last tested index, 255, must be dropped and not cut down to fit. Truncated to a
  // byte, 256 would become entry 0 and 0x10057 would become 0x57, which is 'W'. Both are up at
  // this point, so comparing all 256 bytes would show either one.
  WndProc(nullptr, WM_KEYDOWN, 256, 0);
  WndProc(nullptr, WM_KEYDOWN, 0x10057, 0);
  EXPECT_EQ(std::memcmp(before, KeyStateTable, sizeof before), 0);
}

TEST_F(Window, OnlyRestoredAndMaximisedSizesAndTheEndOfADragCheckTheSize) {
  const struct {
    UINT message;
    WPARAM kind;
    bool checks;
  } cases[] = {
      {WM_SIZE, SIZE_RESTORED, true},   {WM_SIZE, SIZE_MAXIMIZED, true},
      {WM_SIZE, SIZE_MINIMIZED, false}, {WM_SIZE, 3, false},
      {WM_EXITSIZEMOVE, 0, true},
  };
  for (const auto& c : cases) {
    // The log is emptied for each case, otherwise a GetClientRect call from an earlier row would
    // count for a later row that expects none.
    null_platform::ClearLog();
    WndProc(MainWindow, c.message, c.kind, 0);
    EXPECT_EQ(!null_platform::LogContaining("GetClientRect").empty(), c.checks) << c.kind;
  }
}

TEST_F(Window, WithoutMaterialsStartUpFailsWithStatus1AndNoWindow) {
  // The working directory has to be read before EnterScratchFolder, since LeaveScratchFolder takes
  // it to go back.
  const auto here = std::filesystem::current_path();
  const auto folder = EnterScratchFolder("occlusion-no-materials-", ScratchMaterials::None);
  testing::internal::CaptureStderr();
  const int status = WinMain(nullptr, nullptr, nullptr, 0);
  const std::string errors = testing::internal::GetCapturedStderr();
  LeaveScratchFolder(folder, here);
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(null_platform::WindowShown());
  EXPECT_NE(errors.find("Materials/terrain.x"), std::string::npos) << errors;
  // Counting newlines holds the failure to a single line, so one missing file must not set off a
  // chain of further messages.
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_FALSE(null_platform::ClassRegistered(WindowClassName));
}

TEST_F(Window, ADeviceThatCannotBeCreatedEndsStartUpBeforeTheScene) {
  null_platform::FailCall("CreateDevice", 1, D3DERR_NOTAVAILABLE);
  testing::internal::CaptureStderr();
  EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 1);
  // Ends the capture and drops the text; this test checks the status and how far start-up got, not
  // the wording.
  testing::internal::GetCapturedStderr();
  // No texture call in the log shows that start-up stopped before loading the scene.
  EXPECT_TRUE(null_platform::LogContaining("CreateTexture").empty());
  EXPECT_FALSE(null_platform::WindowShown());
}

// The first frame queues a key and the close request, as a user would while
// the program runs; the loop handles them and ends without another frame.
void FirstFrameQueuesClose(const CullingView& view) {
  // The step replaces itself first, so the messages are queued once. If the loop wrongly ran
  // another frame, that frame would draw normally and show up as a second Present.
  VisibilityStep = RenderOcclusion;
  // The key is posted ahead of the close, so finding 'W' held after WinMain returns shows that the
  // loop worked through the queue in order.
  null_platform::PostWindowMessage(WM_KEYDOWN, 'W');
  null_platform::PostWindowMessage(WM_CLOSE);
  RenderOcclusion(view);
}

TEST_F(Window, ClosingRunsCleanupOnceAndNoFrameFollows) {
  const auto here = std::filesystem::current_path();
  const auto folder = EnterScratchFolder("occlusion-window-");
  VisibilityStep = FirstFrameQueuesClose;
  const int status = WinMain(nullptr, nullptr, nullptr, 0);
  LeaveScratchFolder(folder, here);
  // FirstFrameQueuesClose already does this when it runs, but a start-up that fails before the
  // first frame would leave it installed for later tests.
  VisibilityStep = RenderOcclusion;
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(null_platform::WindowDestroyed());
  EXPECT_EQ(KeyStateTable['W'], 1);
  // The one Present belongs to the frame that queued the close, and the one Release below shows
  // that cleanup was not repeated.
  EXPECT_EQ(null_platform::LogContaining("Device.Present").size(), 1u);
  EXPECT_EQ(null_platform::LogContaining("Direct3D.Release").size(), 1u);
  const int shown = null_platform::FindCall("ShowWindow(Window#1, 10)");
  EXPECT_GT(shown, null_platform::FindCall("Direct3DCreate9(31) -> Direct3D"));
  EXPECT_GT(null_platform::FindCall("PostQuitMessage(0)"), shown);
  EXPECT_EQ(Device, nullptr);
  EXPECT_EQ(OverlayFont, nullptr);
  EXPECT_EQ(NullLiveObjectCount(), 0);
  // The scene list is a global that still holds entries after WinMain returns, so the test empties
  // it.
  ObjectList.clear();
}

// The start options as the command line leaves them: the camera where
// PrepareScene puts it, the client area reached once the window is shown (its outer size
// with the frame), the device told to wait for the retrace.
TEST_F(Window, TheStartOptionsPlaceTheCameraSizeTheClientAreaAndSetThePresentation) {
  const auto here = std::filesystem::current_path();
  const auto folder = EnterScratchFolder("occlusion-window-");
  CameraStart = {true, {-20.0f, 4.0f, 30.0f}, {0.25f, 1.5f, 0.0f}};
  WindowSettings = {800, 600};
  DisplaySettings = {false, true};
  VisibilityStep = FirstFrameQueuesClose;
  const int status = WinMain(nullptr, nullptr, nullptr, 0);
  LeaveScratchFolder(folder, here);
  VisibilityStep = RenderOcclusion;
  ObjectList.clear();
  EXPECT_EQ(status, 0);
  EXPECT_EQ(CameraPosition.x, -20.0f);
  EXPECT_EQ(CameraPosition.y, 4.0f);
  EXPECT_EQ(CameraPosition.z, 30.0f);
  EXPECT_EQ(CameraRotation.x, 0.25f);
  EXPECT_EQ(CameraRotation.y, 1.5f);
  const int shown = null_platform::FindCall("ShowWindow(Window#1, 10)");
  // The outer size is the 800 by 600 client area plus the frame: 800 + 16 = 816 and 600 + 39 =
  // 639. The flags 0x6 are SWP_NOMOVE and SWP_NOZORDER, so the 0, 0 position is ignored.
  const int sized = null_platform::FindCall("SetWindowPos(Window#1, null, 0, 0, 816, 639, 0x6)");
  EXPECT_GT(sized, shown);
  const std::vector<std::string> resets = null_platform::LogContaining("Device.Reset({800 600 ");
  EXPECT_EQ(resets.size(), 1u);
  const std::vector<std::string> created = null_platform::LogContaining("CreateDevice(");
  // An ASSERT, because created[0] is read below and must exist.
  ASSERT_EQ(created.size(), 1u);
  // Windowed, the auto depth buffer D16, no flags, no refresh rate, interval one.
  EXPECT_NE(created[0].find(" 1 1 80 0x0 0 0x1}"), std::string::npos) << created[0];
}

}  // namespace
