// A recording device in a scratch working directory, for the D3DX
// operations that go through a device. Each test starts with an empty log
// and must leave no device object alive once it has let go of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/d3dx9.h"
#include "gfx/win32.h"
#include "platform/null/null_platform.h"
#include "scratch_folder.h"
#include "test_window.h"

class D3DXDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    null_platform::Reset();
    previous_ = std::filesystem::current_path();
    folder_ = EnterScratchFolder(
        std::string("d3dx-tests-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-",
        ScratchMaterials::None);
    OpenDevice();
    null_platform::ClearLog();
  }

  void TearDown() override {
    if (device) device->Release();
    if (direct3D) direct3D->Release();
    CloseTestWindow(window_, "d3dx-test");
    EXPECT_EQ(NullLiveObjectCount(), 0) << "a device object was not released";
    LeaveScratchFolder(folder_, previous_);
  }

  // A file below the working directory, with the folders it needs.
  static void WriteText(const std::string& path, const std::string& text) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    std::ofstream(path, std::ios::binary) << text;
  }

  IDirect3D9* direct3D = nullptr;
  IDirect3DDevice9* device = nullptr;

 private:
  void OpenDevice() {
    window_ = OpenTestWindow("d3dx-test");
    D3DPRESENT_PARAMETERS params = WindowedParams(1024, 768);
    ASSERT_EQ(CreateTestDevice(window_, &params, &direct3D, &device), S_OK);
  }

  std::filesystem::path folder_;
  std::filesystem::path previous_;
  HWND window_ = nullptr;
};

// The texel at (x, y) of a level of a 32-bit texture, as a D3DCOLOR.
inline D3DCOLOR Texel(IDirect3DTexture9* texture, UINT level, UINT x, UINT y) {
  D3DLOCKED_RECT locked{};
  EXPECT_EQ(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY), S_OK);
  D3DCOLOR texel = 0;
  std::memcpy(&texel, static_cast<const uint8_t*>(locked.pBits) + locked.Pitch * y + 4 * x, 4);
  texture->UnlockRect(level);
  return texel;
}
