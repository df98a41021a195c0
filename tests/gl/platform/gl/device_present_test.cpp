// Present: every frame reaches the window exactly once and in order, and a
// read-back, a Reset and the device's end see every frame presented before
// them shown. With two displays a presented frame may still be in flight
// until then.
#include <epoxy/gl.h>

#include <functional>
#include <vector>

#include "device_fixture.h"
#include "platform/gl/gl_diagnostics.h"
#include "platform/gl/gl_software_rasterizer.h"

namespace {

constexpr D3DCOLOR Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF;

// The colour in the middle of the window as each frame is about to be shown,
// read on the window's framebuffer, whose bindings are put back after.
std::vector<uint32_t> Shown;

void ReadWindowMiddle() {
  GLint framebuffer = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &framebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  uint32_t pixel = 0;
  glReadPixels(32, 24, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(framebuffer));
  Shown.push_back(pixel | 0xFF000000u);
}

class PresentTest : public GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    Shown.clear();
    GlFrameShowing = ReadWindowMiddle;
  }
  void TearDown() override {
    GlFrameShowing = nullptr;
    GlDeviceTest::TearDown();
  }
  void Frame(D3DCOLOR color) {
    device_->BeginScene();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0);
    device_->EndScene();
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
  }
};

bool FramesOverlap() { return occgl::CurrentRasterizerDisplays().targets >= 0; }

struct CompletionCase {
  const char* name;
  // Does what must see every frame shown; returns false if the device is gone.
  std::function<bool(IDirect3DDevice9*, D3DPRESENT_PARAMETERS*)> act;
};

class PresentCompletionTest : public PresentTest,
                              public ::testing::WithParamInterface<CompletionCase> {};

// Two presents of one picture are two frames; the frame after them is shown
// by the time the action returns, not later and not twice.
TEST_P(PresentCompletionTest, ShowsEveryFrameOnceBeforeIt) {
  Frame(Red);
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
  Frame(Green);
  const std::vector<uint32_t> before = Shown;
  if (FramesOverlap()) {
    EXPECT_EQ(before, (std::vector<uint32_t>{Red, Red})) << "the last frame is in flight";
  } else {
    EXPECT_EQ(before, (std::vector<uint32_t>{Red, Red, Green}));
  }
  if (!GetParam().act(device_, &params_)) device_ = nullptr;
  EXPECT_EQ(Shown, (std::vector<uint32_t>{Red, Red, Green}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PresentCompletionTest,
    ::testing::Values(
        CompletionCase{"BackBufferReadBack",
                       [](IDirect3DDevice9* device, D3DPRESENT_PARAMETERS*) {
                         IDirect3DSurface9* back = nullptr;
                         device->GetRenderTarget(0, &back);
                         D3DLOCKED_RECT locked{};
                         EXPECT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), S_OK);
                         EXPECT_EQ(*static_cast<const uint32_t*>(locked.pBits), Green);
                         back->UnlockRect();
                         back->Release();
                         return true;
                       }},
        // As the M key reads the occlusion target, on the other display.
        CompletionCase{"TargetReadBack",
                       [](IDirect3DDevice9* device, D3DPRESENT_PARAMETERS*) {
                         IDirect3DTexture9* texture = nullptr;
                         device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                               D3DPOOL_DEFAULT, &texture, nullptr);
                         IDirect3DSurface9* surface = nullptr;
                         texture->GetSurfaceLevel(0, &surface);
                         D3DLOCKED_RECT locked{};
                         EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), S_OK);
                         surface->UnlockRect();
                         surface->Release();
                         texture->Release();
                         return true;
                       }},
        CompletionCase{"Reset",
                       [](IDirect3DDevice9* device, D3DPRESENT_PARAMETERS* params) {
                         EXPECT_EQ(device->Reset(params), S_OK) << FailureText();
                         return true;
                       }},
        CompletionCase{"Release",
                       [](IDirect3DDevice9* device, D3DPRESENT_PARAMETERS*) {
                         EXPECT_EQ(device->Release(), 0u);
                         return false;
                       }}),
    CaseName());

// The next frame's work on the other display (the visibility step's
// drawing and counts) leaves the frame in flight; its first drawing on the
// back buffer shows it.
TEST_F(PresentTest, FrameInFlightUntilTheBackBufferIsDrawnOn) {
  if (!FramesOverlap()) GTEST_SKIP() << "one context: Present shows the frame itself";
  Frame(Blue);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                   &texture, nullptr),
            S_OK);
  IDirect3DSurface9 *surface = nullptr, *back = nullptr;
  texture->GetSurfaceLevel(0, &surface);
  device_->GetRenderTarget(0, &back);
  IDirect3DQuery9* query = nullptr;
  ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), S_OK);
  device_->SetRenderTarget(0, surface);
  device_->SetDepthStencilSurface(nullptr);
  query->Issue(D3DISSUE_BEGIN);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, Red, 1.0f, 0);
  ASSERT_EQ(Draw(ClipFvf, ClipQuad(-1, -1, 1, 1, 0.5f, Green)), S_OK);
  query->Issue(D3DISSUE_END);
  DWORD samples = 0;
  while (query->GetData(&samples, sizeof samples, D3DGETDATA_FLUSH) == S_FALSE) {
  }
  EXPECT_EQ(samples, 64u);
  EXPECT_TRUE(Shown.empty());
  device_->SetRenderTarget(0, back);
  EXPECT_TRUE(Shown.empty()) << "setting the target draws nothing";
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, Red, 1.0f, 0);
  EXPECT_EQ(Shown, std::vector<uint32_t>{Blue});
  for (IUnknown* object : {static_cast<IUnknown*>(query), static_cast<IUnknown*>(back),
                           static_cast<IUnknown*>(surface), static_cast<IUnknown*>(texture)}) {
    object->Release();
  }
}

}  // namespace
