// The SDL window system with a handle the program still holds after its
// window was destroyed, as the program's own MainWindow is while the next
// window is created: every call with it fails as on Windows, and none reads
// the destroyed window's memory.
#include <gtest/gtest.h>

#include "gfx/win32.h"
#include "test_window.h"

namespace {

HWND Destroyed = nullptr;
BOOL SizeSawDestroyed = TRUE;
RECT SizeSawRect{1, 1, 1, 1};

// The program's procedure asks for the client area on WM_SIZE, of the window
// it knows; here that is the destroyed one.
LRESULT AskingForTheOldWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE && Destroyed) SizeSawDestroyed = GetClientRect(Destroyed, &SizeSawRect);
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(WindowHandle, CallsWithADestroyedWindowFailDuringAndAfterTheNextCreation) {
  // As the program runs twice in one process: its class goes with its window.
  HWND first = OpenTestWindow("window-handle-test", AskingForTheOldWindow, 320, 240);
  ASSERT_NE(first, nullptr) << FailureText();
  CloseTestWindow(first, "window-handle-test");
  Destroyed = first;
  HWND second = OpenTestWindow("window-handle-test", AskingForTheOldWindow, 200, 100);
  ASSERT_NE(second, nullptr) << FailureText();
  EXPECT_FALSE(SizeSawDestroyed) << "WM_SIZE of the new window found the old one alive";
  EXPECT_EQ(SizeSawRect.right, 0);
  EXPECT_EQ(SizeSawRect.bottom, 0);
  RECT rect{};
  EXPECT_FALSE(GetClientRect(first, &rect));
  EXPECT_FALSE(ShowWindow(first, SW_SHOWDEFAULT));
  EXPECT_FALSE(UpdateWindow(first));
  EXPECT_FALSE(DestroyWindow(first));
  EXPECT_TRUE(GetClientRect(second, &rect));
  EXPECT_EQ(rect.right, 200);
  EXPECT_EQ(rect.bottom, 100);
  Destroyed = nullptr;
  CloseTestWindow(second, "window-handle-test");
}

}  // namespace
