// A recording device in the program-wide variables, inside a scene, and the
// helpers the font tests share.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/win32.h"
#include "gfx/device.h"
#include "platform/null/null_platform.h"
#include "text/texture_font.h"

// Gives each test a fresh window, device and open scene, and reads back the platform's call log
// and live-object count. SetUp creates things in order of dependence and TearDown undoes them in
// reverse. With the device ready, SetUp notes how many objects are alive and empties the log, so a
// test sees only the objects and calls it causes.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    null_platform::Reset();
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "text";
    RegisterClassExA(&windowClass);
    window_ = CreateWindowExA(0, "text", "text", WS_OVERLAPPEDWINDOW, 0, 0, 1024, 768, nullptr,
                              nullptr, nullptr, nullptr);
    Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    // The parameters stay in the global variable, so a test can pass them to Device->Reset later.
    PresentParams = {};
    PresentParams.BackBufferWidth = 1024;
    PresentParams.BackBufferHeight = 768;
    PresentParams.Windowed = TRUE;
    PresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
    PresentParams.EnableAutoDepthStencil = TRUE;
    PresentParams.AutoDepthStencilFormat = D3DFMT_D16;
    ASSERT_EQ(Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_,
                                     D3DCREATE_SOFTWARE_VERTEXPROCESSING, &PresentParams, &Device),
              S_OK);
    Device->BeginScene();
    deviceObjects_ = NullLiveObjectCount();
    null_platform::ClearLog();
  }

  void TearDown() override {
    Device->EndScene();
    Device->Release();
    Device = nullptr;
    Direct3D->Release();
    Direct3D = nullptr;
    DestroyWindow(window_);
    UnregisterClassA("text", nullptr);
  }

  // Objects the font holds on the device: live objects beyond the device's.
  int FontObjects() const { return NullLiveObjectCount() - deviceObjects_; }

  // Returns a copy, so a saved log survives a later ClearLog.
  static std::vector<std::string> Log() { return null_platform::Log(); }

 private:
  HWND window_ = nullptr;
  int deviceObjects_ = 0;
};
