// The scripted window system: the messages Windows sends on its own, the
// close path, and the queue.
#include <gtest/gtest.h>

#include <vector>

#include "platform/null/null_platform.h"

namespace {

// A message as the window procedure received it, without the handle. The defaulted comparison lets
// whole sequences be checked at once.
struct Delivered {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Delivered&) const = default;
};

// Global because a window procedure is a plain function with no fixture to write to. SetUp clears
// it.
std::vector<Delivered> Received;

// Records first, then acts. DefWindowProcA answers WM_CLOSE by destroying the window, so
// WM_DESTROY arrives while WM_CLOSE is still being handled and is recorded after it.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Received.push_back({message, wParam, lParam});
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

class ScriptedWindow : public testing::Test {
 protected:
  void SetUp() override {
    null_platform::Reset();
    Received.clear();
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "Test";
    ASSERT_NE(RegisterClassExA(&windowClass), 0);
  }

  HWND Create() {
    return CreateWindowExA(0, "Test", "Test", WS_OVERLAPPEDWINDOW, 0, 0, 1024, 768,
                           GetDesktopWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
  }

  // Runs the queue dry as a message loop does; the messages taken out.
  std::vector<UINT> Pump() {
    std::vector<UINT> taken;
    MSG msg{};
    // PeekMessageA hands out WM_QUIT like other messages, so the quit appears in the result and
    // does not end the loop.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      taken.push_back(msg.message);
      DispatchMessageA(&msg);
    }
    return taken;
  }
};

TEST_F(ScriptedWindow, CreationSendsTheClientSizeBeforeItReturns) {
  // Differs from the 1024 by 768 that Create asks for, so the size must come from the script.
  // WM_SIZE packs the height into the high word and the width into the low one.
  null_platform::SetClientSize(1008, 729);
  HWND window = Create();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Received, (std::vector<Delivered>{{WM_SIZE, SIZE_RESTORED, (729 << 16) | 1008}}));
  EXPECT_FALSE(null_platform::WindowShown()) << "created hidden";
  RECT client{};
  EXPECT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right, 1008);
  EXPECT_EQ(client.bottom, 729);
  EXPECT_FALSE(GetClientRect(nullptr, &client));
  EXPECT_EQ(client.right, 0) << "a failed call leaves no stale size";
  ShowWindow(window, SW_SHOWDEFAULT);
  UpdateWindow(window);
  EXPECT_TRUE(null_platform::WindowShown());
  EXPECT_NE(Create(), window) << "each window its own handle";
}

TEST_F(ScriptedWindow, CloseDestroysTheWindowAndTheQuitComesAfterTheQueue) {
  null_platform::PostWindowMessage(WM_KEYDOWN, 'W');  // before the window exists
  HWND window = Create();
  // Drops the WM_SIZE that creation sent.
  Received.clear();
  null_platform::PostWindowMessage(WM_CLOSE);
  null_platform::PostSize(SIZE_MAXIMIZED, 1920, 1017);  // discarded with the window
  EXPECT_EQ(null_platform::PendingMessageCount(), 3u);

  // Dispatching WM_CLOSE destroys the window, which drops the queued WM_SIZE and posts the quit.
  // Three messages were pending and three come out, but not the same three.
  EXPECT_EQ(Pump(), (std::vector<UINT>{WM_KEYDOWN, WM_CLOSE, WM_QUIT}));
  EXPECT_EQ(Received,
            (std::vector<Delivered>{{WM_KEYDOWN, 'W', 0}, {WM_CLOSE, 0, 0}, {WM_DESTROY, 0, 0}}));
  EXPECT_TRUE(null_platform::WindowDestroyed());
  EXPECT_FALSE(DestroyWindow(window)) << "only once";

  MSG msg{};
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "the quit is taken once";
  EXPECT_TRUE(UnregisterClassA("Test", GetModuleHandleA(nullptr)));
  EXPECT_FALSE(null_platform::ClassRegistered("Test"));
  EXPECT_EQ(
      null_platform::LogWithPrefix("DestroyWindow"),
      (std::vector<std::string>{"DestroyWindow(Window#1)", "DestroyWindow(Window#1) -> FALSE"}));
  // FindCall gives a position in the log, so this checks the order: the destroy call is logged
  // before the quit it leads to.
  EXPECT_LT(null_platform::FindCall("DestroyWindow(Window#1)"),
            null_platform::FindCall("PostQuitMessage(0)"));
}

TEST_F(ScriptedWindow, AHandleFromBeforeAResetStaysValidAndReadsAsDestroyed) {
  HWND stale = Create();
  null_platform::Reset();
  RECT client{};
  EXPECT_FALSE(GetClientRect(stale, &client));
  EXPECT_FALSE(DestroyWindow(stale));
  EXPECT_EQ(null_platform::Log(), (std::vector<std::string>{"GetClientRect(Window#1) -> FALSE",
                                                            "DestroyWindow(Window#1) -> FALSE"}));
}

TEST(SettableClock, CountsMicrosecondsFromTheTimeSet) {
  null_platform::Reset();
  LARGE_INTEGER frequency{}, count{};
  QueryPerformanceFrequency(&frequency);
  EXPECT_EQ(frequency.QuadPart, 1000000);
  null_platform::SetTime(2.5);
  null_platform::AdvanceTime(0.3);
  // A read returns the time first and then moves the clock: 2.5 + 0.3 gives 2800000, and the next
  // read is 250000 higher.
  null_platform::SetTimeStepPerRead(0.25);
  QueryPerformanceCounter(&count);
  EXPECT_EQ(count.QuadPart, 2800000);
  QueryPerformanceCounter(&count);
  EXPECT_EQ(count.QuadPart, 3050000);
}

}  // namespace
