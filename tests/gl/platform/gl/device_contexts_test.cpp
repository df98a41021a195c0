// The device on llvmpipe's two displays: render-to-surface targets drawn on a
// context of their own, the back buffer on the window's, and the resources
// used on both kept alike on each.
#include <epoxy/gl.h>

#include <cstring>

#include "device_fixture.h"
#include "platform/gl/gl_software_rasterizer.h"

namespace {

using ContextsTest = GlDeviceTest;

constexpr D3DCOLOR Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;
constexpr UINT TargetWidth = 8, TargetHeight = 4;

// A render-target texture with its own depth buffer, made current; the back
// buffer and its depth buffer come back with Restore.
class TextureTarget {
 public:
  explicit TextureTarget(IDirect3DDevice9* device) : device_(device) {
    device_->CreateTexture(TargetWidth, TargetHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                           D3DPOOL_DEFAULT, &texture, nullptr);
    texture->GetSurfaceLevel(0, &surface);
    device_->CreateDepthStencilSurface(TargetWidth, TargetHeight, D3DFMT_D16, D3DMULTISAMPLE_NONE,
                                       0, TRUE, &depth_, nullptr);
    device_->GetRenderTarget(0, &backBuffer_);
    device_->GetDepthStencilSurface(&backDepth_);
  }
  ~TextureTarget() {
    Restore();
    for (IUnknown* object : {static_cast<IUnknown*>(backBuffer_),
                             static_cast<IUnknown*>(backDepth_), static_cast<IUnknown*>(depth_),
                             static_cast<IUnknown*>(surface), static_cast<IUnknown*>(texture)}) {
      object->Release();
    }
  }
  void Enter() {
    device_->SetRenderTarget(0, surface);
    device_->SetDepthStencilSurface(depth_);
  }
  void Restore() {
    device_->SetRenderTarget(0, backBuffer_);
    device_->SetDepthStencilSurface(backDepth_);
  }

  IDirect3DTexture9* texture = nullptr;
  IDirect3DSurface9* surface = nullptr;

 private:
  IDirect3DDevice9* device_;
  IDirect3DSurface9 *depth_ = nullptr, *backBuffer_ = nullptr, *backDepth_ = nullptr;
};

DWORD CountOf(IDirect3DQuery9* query) {
  DWORD samples = 12345;
  while (query->GetData(&samples, sizeof samples, D3DGETDATA_FLUSH) == S_FALSE) {
  }
  return samples;
}

struct DriverCase {
  const char* name;
  const char* vendor;
  const char* renderer;
  bool softwareRasterizer, ownTargetsDisplay, timerMeasures;
};

class DriverTest : public ::testing::TestWithParam<DriverCase> {};

// The strings the drivers give, and what the device makes of them.
TEST_P(DriverTest, VendorAndRendererTellWhichDriverItIs) {
  const DriverCase& c = GetParam();
  const occgl::GlDriver driver = occgl::GlDriverOf(c.vendor, c.renderer);
  EXPECT_EQ(driver.softwareRasterizer, c.softwareRasterizer);
  EXPECT_EQ(driver.ownTargetsDisplay, c.ownTargetsDisplay);
  EXPECT_EQ(driver.timerMeasures, c.timerMeasures);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, DriverTest,
    ::testing::Values(DriverCase{"Llvmpipe", "Mesa/X.org", "llvmpipe (LLVM 15.0.6, 256 bits)", true,
                                 true, false},
                      DriverCase{"LlvmpipeRenamedByDriconf", "Mesa/X.org", "Generic GPU (test)",
                                 true, false, false},
                      DriverCase{"Softpipe", "Mesa/X.org", "softpipe", true, false, false},
                      DriverCase{"ZinkOverLavapipe", "Collabora Ltd",
                                 "zink (llvmpipe (LLVM 15.0.6, 256 bits))", false, false, false},
                      DriverCase{"ZinkOverAGpu", "Collabora Ltd",
                                 "zink (AMD Radeon RX 6600 (RADV NAVI23))", false, false, true},
                      DriverCase{"Gpu", "AMD", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)",
                                 false, false, true}),
    CaseName());

// On llvmpipe the window's display has the scene's rasterizer threads, the
// targets' has none; a count the user set applies to both. Elsewhere there is
// one context, with the threads on a software rasterizer.
TEST_F(ContextsTest, SoftwareRendererHasADisplayWithoutThreadsForTargets) {
  const occgl::GlDriver driver = occgl::CurrentGlDriver();
  const occgl::RasterizerDisplays displays = occgl::CurrentRasterizerDisplays();
  if (!driver.ownTargetsDisplay) {
    EXPECT_EQ(displays.targets, -1);
    EXPECT_EQ(displays.scene, driver.softwareRasterizer
                                  ? occgl::RasterizerThreadsOf(occgl::RasterizerDisplay::Scene)
                                  : -1);
    return;
  }
  if (occgl::RasterizerThreadsSetByUser()) {
    EXPECT_EQ(displays.scene, displays.targets);
  } else {
    EXPECT_GT(displays.scene, 0);
    EXPECT_EQ(displays.targets, 0);
  }
}

// A managed texture and vertex buffer drawn into both targets, locked and
// changed, and drawn again: each context shows the new contents.
TEST_F(ContextsTest, ManagedResourcesFollowEveryLockOnBothContexts) {
  TextureTarget target(device_);
  IDirect3DTexture9* texture = MakeTexture(1, 1, D3DFMT_A8R8G8B8, {Blue});
  IDirect3DVertexBuffer9* buffer = nullptr;
  const std::vector<ScreenVertex> whole = ScreenQuad(-0.5f, -0.5f, 15.5f, 15.5f, White);
  const UINT bytes = UINT(whole.size() * sizeof(ScreenVertex));
  ASSERT_EQ(device_->CreateVertexBuffer(bytes, 0, ScreenFvf, D3DPOOL_MANAGED, &buffer, nullptr),
            S_OK);
  const auto fill = [&](D3DCOLOR texel, D3DCOLOR diffuse) {
    D3DLOCKED_RECT locked{};
    texture->LockRect(0, &locked, nullptr, 0);
    std::memcpy(locked.pBits, &texel, 4);
    texture->UnlockRect(0);
    std::vector<ScreenVertex> vertices = whole;
    for (ScreenVertex& vertex : vertices) vertex.color = diffuse;
    void* data = nullptr;
    buffer->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices.data(), bytes);
    buffer->Unlock();
  };
  const auto drawBoth = [&]() {
    device_->SetTexture(0, texture);
    device_->SetFVF(ScreenFvf);
    device_->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    target.Enter();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Red, 1.0f, 0);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), S_OK);
    target.Restore();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Red, 1.0f, 0);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), S_OK);
    return std::make_pair(ReadPixels(target.surface)[0], ReadBackBuffer()[0]);
  };
  const struct {
    D3DCOLOR texel, diffuse, expected;
  } rounds[] = {{White, Green, Green}, {Blue, White, Blue}, {0xFFFF00FF, 0xFF00FFFF, Blue}};
  for (const auto& round : rounds) {
    fill(round.texel, round.diffuse);
    const auto [onTarget, onBackBuffer] = drawBoth();
    EXPECT_EQ(onTarget & 0xFFFFFF, round.expected & 0xFFFFFF) << std::hex << round.texel;
    EXPECT_EQ(onBackBuffer, round.expected) << std::hex << round.texel;
  }
  device_->SetTexture(0, nullptr);
  device_->SetStreamSource(0, nullptr, 0, 0);
  buffer->Release();
  texture->Release();
}

// What is drawn into a render-target texture shows where the back buffer
// samples it, and again after each change.
TEST_F(ContextsTest, RenderTargetTextureSampledOnTheBackBufferShowsItsLatestPixels) {
  TextureTarget target(device_);
  for (const D3DCOLOR left : {Green, Blue}) {
    target.Enter();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Red, 1.0f, 0);
    ASSERT_EQ(Draw(ClipFvf, ClipQuad(-1, -1, 0, 1, 0.5f, left)), S_OK);
    target.Restore();
    device_->SetTexture(0, target.texture);
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    ASSERT_EQ(Draw(ScreenFvf, ScreenQuad(-0.5f, -0.5f, 7.5f, 3.5f, White)), S_OK);
    device_->SetTexture(0, nullptr);
    const std::vector<uint32_t> pixels = ReadBackBuffer();
    for (UINT y = 0; y < TargetHeight; ++y) {
      for (UINT x = 0; x < TargetWidth; ++x) {
        EXPECT_EQ(pixels[y * Width + x] & 0xFFFFFF, (x < 4 ? left : Red) & 0xFFFFFF)
            << std::hex << left << " at " << std::dec << x << ", " << y;
      }
    }
  }
}

// A query counts on the context of the target it began on, wherever it is
// read: on the back buffer, and on a texture target read after the device
// has gone back to the back buffer (as a query read a frame later is).
TEST_F(ContextsTest, QueriesCountOnEitherTargetAndReadFromAnywhere) {
  TextureTarget target(device_);
  IDirect3DQuery9 *onBackBuffer = nullptr, *onTarget = nullptr;
  ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &onBackBuffer), S_OK);
  ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &onTarget), S_OK);
  target.Enter();
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Red, 1.0f, 0);
  onTarget->Issue(D3DISSUE_BEGIN);
  ASSERT_EQ(Draw(ClipFvf, ClipQuad(-1, -1, 0, 1, 0.5f, Green)), S_OK);  // 16 of 32 pixels
  onTarget->Issue(D3DISSUE_END);
  target.Restore();
  onBackBuffer->Issue(D3DISSUE_BEGIN);
  ASSERT_EQ(Draw(ClipFvf, ClipQuad(-1, -1, 1, 0, 0.5f, Green)), S_OK);  // 128 of 256
  onBackBuffer->Issue(D3DISSUE_END);
  EXPECT_EQ(CountOf(onBackBuffer), 128u);
  EXPECT_EQ(CountOf(onTarget), 16u);
  onTarget->Release();
  onBackBuffer->Release();
}

}  // namespace
