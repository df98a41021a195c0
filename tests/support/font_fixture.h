// A recording device in the program-wide variables, inside a scene, and the
// helpers the font tests share.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/device.h"
#include "gfx/win32.h"
#include "platform/null/null_platform.h"
#include "test_window.h"
#include "text/texture_font.h"

class FontDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    null_platform::Reset();
    window_ = OpenTestWindow("text");
    PresentParams = WindowedParams(1024, 768);
    ASSERT_EQ(CreateTestDevice(window_, &PresentParams, &Direct3D, &Device), S_OK);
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
    CloseTestWindow(window_, "text");
  }

  // Objects the font holds on the device: live objects beyond the device's.
  int FontObjects() const { return NullLiveObjectCount() - deviceObjects_; }

  static std::vector<std::string> Log() { return null_platform::Log(); }

 private:
  HWND window_ = nullptr;
  int deviceObjects_ = 0;
};
