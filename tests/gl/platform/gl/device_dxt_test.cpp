// DXT textures on the OpenGL device: uploaded compressed, each level as
// written, sampled with the format's palette.
#include <cstring>

#include "device_fixture.h"

namespace {

constexpr D3DCOLOR White = 0xFFFFFFFF, Black = 0xFF000000;

int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// A DXT1 block with end colours red and blue, the first row's texels taking
// palette entries 0 to 3 and the other rows entry `rest`.
void RedBlueBlock(uint8_t* block, uint32_t rest) {
  const uint32_t indices = 0xE4 | (rest * 0x55) << 8 | (rest * 0x55) << 16 | (rest * 0x55) << 24;
  const uint8_t bytes[8] = {0x00,
                            0xF8,
                            0x1F,
                            0x00,
                            uint8_t(indices),
                            uint8_t(indices >> 8),
                            uint8_t(indices >> 16),
                            uint8_t(indices >> 24)};
  std::memcpy(block, bytes, 8);
}

using DxtTest = GlDeviceTest;

TEST_F(DxtTest, EachLevelOfADxt1TextureSamplesAsWritten) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(4, 4, 3, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr),
            S_OK)
      << FailureText();
  // Level 0: the palette in its first row; levels 1 and 2 all blue (entry 1).
  for (UINT level = 0; level < 3; ++level) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), S_OK) << FailureText();
    EXPECT_EQ(locked.Pitch, 8);
    RedBlueBlock(static_cast<uint8_t*>(locked.pBits), 1);
    if (level > 0) std::memset(static_cast<uint8_t*>(locked.pBits) + 4, 0x55, 4);
    ASSERT_EQ(texture->UnlockRect(level), S_OK);
  }
  RECT part{0, 0, 4, 4};
  D3DLOCKED_RECT locked{};
  EXPECT_EQ(texture->LockRect(0, &locked, &part, 0), D3DERR_INVALIDCALL);  // DXT locks whole

  device_->SetTexture(0, texture);
  device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  device_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, Black, 1.0f, 0);
  ASSERT_EQ(Draw(ScreenFvf, ScreenQuad(-0.5f, -0.5f, 3.5f, 3.5f, White)), S_OK);  // level 0
  ASSERT_EQ(Draw(ScreenFvf, ScreenQuad(7.5f, -0.5f, 9.5f, 1.5f, White)), S_OK);   // level 1
  const std::vector<uint32_t> pixels = ReadBackBuffer();
  const int expected[4][2] = {{255, 0}, {0, 255}, {170, 85}, {85, 170}};  // red, blue
  for (UINT x = 0; x < 4; ++x) {
    SCOPED_TRACE(x);
    EXPECT_NEAR(Channel(pixels[x], 16), expected[x][0], 2);
    EXPECT_NEAR(Channel(pixels[x], 0), expected[x][1], 2);
    EXPECT_EQ(Channel(pixels[x], 8), 0);
  }
  EXPECT_EQ(pixels[Width * 3], 0xFF0000FFu);  // a later row: entry 1
  EXPECT_EQ(pixels[8], 0xFF0000FFu);          // level 1 drawn at its own size
  texture->Release();
}

}  // namespace
