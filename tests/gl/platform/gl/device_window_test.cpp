// The back buffer drawn straight into the window's framebuffer: a back
// buffer of the window's size in X8R8G8B8 is drawn there before Present,
// and what it draws, reads back and shows is, pixel for pixel, what the blit
// from a renderbuffer gives (A8R8G8B8 keeps the blit: the window has no
// alpha).
#include <epoxy/gl.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "device_fixture.h"
#include "platform/gl/gl_diagnostics.h"
#include "platform/gl/gl_software_rasterizer.h"
#include "test_window.h"

namespace {

constexpr D3DCOLOR Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;
constexpr UINT WindowWidth = 64, WindowHeight = 48;  // the fixture's window

// The window's framebuffer as it is, top row first and opaque, read on the
// current context with its read binding put back after.
std::vector<uint32_t> WindowPixels() {
  GLint framebuffer = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &framebuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  std::vector<uint32_t> bottomUp(size_t{WindowWidth} * WindowHeight);
  glReadPixels(0, 0, WindowWidth, WindowHeight, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(framebuffer));
  std::vector<uint32_t> pixels;
  for (UINT y = WindowHeight; y-- > 0;) {
    for (UINT x = 0; x < WindowWidth; ++x)
      pixels.push_back(bottomUp[y * WindowWidth + x] | 0xFF000000u);
  }
  return pixels;
}

// Zink's windows, for one, have no 16-bit depth buffer, the automatic depth
// buffer's format: there the blit serves.
bool WindowHasTheDepthFormat() {
  GLint framebuffer = 0, type = GL_NONE, bits = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  if (type != GL_NONE) {
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &bits);
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(framebuffer));
  return bits == 16;
}

// As a window's swap may leave its back buffer: nothing of the frame. The
// state the device's cache holds is put back after.
void SpoilWindow() {
  GLint framebuffer = 0;
  GLfloat color[4] = {};
  GLboolean mask[4] = {};
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, color);
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glClearColor(color[0], color[1], color[2], color[3]);
  glColorMask(mask[0], mask[1], mask[2], mask[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(framebuffer));
}

std::vector<uint32_t> Shown;  // the window at the last swap
void KeepShown() {
  Shown = WindowPixels();
  SpoilWindow();
}

std::vector<uint32_t> Opaque(std::vector<uint32_t> pixels) {
  for (uint32_t& pixel : pixels) pixel |= 0xFF000000u;
  return pixels;
}

bool FramesOverlap() { return occgl::CurrentRasterizerDisplays().targets >= 0; }

// What one frame of a case left: in the window just before Present, in a
// read-back before and after it (with frames in flight), and on the window
// at the swap, after which the window is spoilt.
struct Seen {
  std::vector<uint32_t> windowBeforePresent, readBack, readBackAfterPresent, shown;
  bool windowCanHold = false;
};

class WindowTest : public GlDeviceTest {
 public:
  using GlDeviceTest::Draw;
  using GlDeviceTest::MakeTexture;
  IDirect3DDevice9* Device() const { return device_; }

 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    GlFrameShowing = KeepShown;
  }
  void TearDown() override {
    GlFrameShowing = nullptr;
    GlDeviceTest::TearDown();
  }

  // The fixture's device replaced by one of the window's size.
  void UseWindowSizedDevice(D3DFORMAT format) {
    if (device_) {
      ASSERT_EQ(device_->Release(), 0u);
    }
    device_ = nullptr;
    params_ = WindowedParams(WindowWidth, WindowHeight);
    params_.BackBufferFormat = format;
    ASSERT_EQ(direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, Window,
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params_, &device_),
              S_OK)
        << FailureText();
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
  }

  // A red frame shown, then the drawing as the next frame. A read-back of a
  // part is the whole one's part.
  Seen Run(D3DFORMAT format, const std::function<void(WindowTest&)>& draw) {
    Seen seen;
    UseWindowSizedDevice(format);
    if (!device_) return seen;
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Red, 1.0f, 0);
    seen.windowCanHold = WindowHasTheDepthFormat();
    device_->Present(nullptr, nullptr, nullptr, nullptr);
    device_->BeginScene();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    draw(*this);
    device_->EndScene();
    seen.windowBeforePresent = WindowPixels();
    seen.readBack = Opaque(ReadBackBuffer());
    ExpectPartReadsAsTheWhole(seen.readBack);
    device_->Present(nullptr, nullptr, nullptr, nullptr);
    if (FramesOverlap()) seen.readBackAfterPresent = Opaque(ReadBackBuffer());
    EXPECT_EQ(device_->Release(), 0u);  // shows the frame in flight
    device_ = nullptr;
    seen.shown = Shown;
    return seen;
  }

  void ExpectPartReadsAsTheWhole(const std::vector<uint32_t>& whole) {
    IDirect3DSurface9* back = nullptr;
    device_->GetRenderTarget(0, &back);
    const RECT part{3, 5, 20, 17};
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(back->LockRect(&locked, &part, D3DLOCK_READONLY), S_OK);
    for (int32_t y = part.top; y < part.bottom; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const unsigned char*>(locked.pBits) + (y - part.top) * locked.Pitch);
      for (int32_t x = part.left; x < part.right; ++x)
        EXPECT_EQ(row[x - part.left] | 0xFF000000u, whole[y * WindowWidth + x]) << x << ", " << y;
    }
    back->UnlockRect();
    back->Release();
  }
};

struct WindowCase {
  const char* name;
  bool staysOnWindow;  // false: a depth pairing the window lacks moves the frame off it
  std::function<void(WindowTest&)> draw;
};

class WindowCaseTest : public WindowTest, public ::testing::WithParamInterface<WindowCase> {};

// The straight frame is in the window before Present, which only swaps; the
// blit's window still holds the red frame until Present.
TEST_P(WindowCaseTest, DrawnStraightIntoTheWindowAsTheBlitShowsIt) {
  const Seen blit = Run(D3DFMT_A8R8G8B8, GetParam().draw);
  const Seen straight = Run(D3DFMT_X8R8G8B8, GetParam().draw);
  ASSERT_FALSE(straight.shown.empty());
  if (!straight.windowCanHold)
    std::printf("no 16-bit depth buffer on the window: the blit serves\n");
  EXPECT_EQ(straight.windowBeforePresent == straight.shown,
            GetParam().staysOnWindow && straight.windowCanHold)
      << "drawn into the window";
  EXPECT_FALSE(blit.windowBeforePresent == blit.shown) << "drawn into a renderbuffer";
  EXPECT_TRUE(straight.readBack == blit.readBack) << "the read-backs differ";
  EXPECT_TRUE(straight.shown == blit.shown) << "the windows differ";
  EXPECT_TRUE(straight.readBack == straight.shown) << "the read-back is the picture shown";
  if (!straight.readBackAfterPresent.empty()) {
    EXPECT_TRUE(straight.readBackAfterPresent == straight.readBack)
        << "the frame in flight is read before its swap";
  }
}

ScreenVertex At(float x, float y, D3DCOLOR color, float z = 0.5f) {
  return ScreenVertex{x, y, z, 1.0f, color, 0, 0};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowCaseTest,
    ::testing::Values(
        // Edges through pixel centres at whole and half pixels, both windings.
        WindowCase{"Ties", true,
                   [](WindowTest& t) {
                     t.Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
                     t.Draw(ScreenFvf, std::vector<ScreenVertex>{
                                           At(2, 2, Green), At(10, 2, Green), At(2, 10, Green),
                                           At(22, 2, Blue), At(22, 10, Blue), At(14, 10, Blue),
                                           At(26, 2, White), At(34, 6, White), At(26, 6, White)});
                     // Edges through the centres of pixels 40 and 50 across, 6 and 12 down.
                     t.Draw(ClipFvf, ClipQuad(0.25f, 0.5f, 0.5625f, 0.75f, 0.5f, Green));
                     t.Draw(ScreenFvf, ScreenQuad(40.5f, 30.5f, 50.0f, 41.0f, Blue));
                   }},
        // Colours and texture coordinates taken back to Direct3D's pixel
        // centres along steep slopes in x and y.
        WindowCase{"Slopes", true,
                   [](WindowTest& t) {
                     t.Draw(ScreenFvf,
                            std::vector<ScreenVertex>{At(4, 4, 0xFF000000), At(40, 4, 0xFFFF0000),
                                                      At(40, 7, 0xFFFFFF00), At(4, 4, 0xFF000000),
                                                      At(40, 7, 0xFFFFFF00), At(4, 7, 0xFF00FF00)});
                     std::vector<ClipVertex> slope =
                         ClipQuad(-0.9f, -0.9f, 0.1f, -0.2f, 0.5f, Blue);
                     for (int top : {0, 1, 3}) slope[top].color = 0xFF00FF80;
                     t.Draw(ClipFvf, slope);
                     std::vector<uint32_t> texels;
                     for (uint32_t i = 0; i < 16; ++i)
                       texels.push_back(0xFF000000 | (i * 17) << 8 | (i % 3) * 120);
                     IDirect3DTexture9* texture = t.MakeTexture(4, 4, D3DFMT_A8R8G8B8, texels);
                     t.Device()->SetTexture(0, texture);
                     t.Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
                     t.Draw(ScreenFvf,
                            ScreenQuad(44.3f, 8.7f, 61.0f, 45.2f, White, 0.1f, 0.0f, 0.9f, 1.0f));
                     t.Device()->SetTexture(0, nullptr);
                     texture->Release();
                   }},
        // A viewport off the corner, clears of it and of rectangles cut to
        // it, and a scissor rectangle.
        WindowCase{"ViewportScissorAndClears", true,
                   [](WindowTest& t) {
                     const D3DVIEWPORT9 viewport{5, 3, 40, 30, 0.0f, 1.0f};
                     t.Device()->SetViewport(&viewport);
                     t.Device()->Clear(0, nullptr, D3DCLEAR_TARGET, Blue, 1.0f, 0);
                     const D3DRECT corners[] = {{0, 0, 12, 10}, {30, 20, 60, 40}};
                     t.Device()->Clear(2, corners, D3DCLEAR_TARGET, White, 1.0f, 0);
                     t.Draw(ClipFvf, ClipQuad(-0.5f, -0.25f, 0.75f, 1.0f, 0.5f, Green));
                     const RECT scissor{20, 1, 38, 14};
                     t.Device()->SetScissorRect(&scissor);
                     t.Device()->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
                     t.Draw(ClipFvf, ClipQuad(-1, -1, 1, 1, 0.5f, Red));
                     t.Device()->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
                   }},
        // Culling by winding on screen and the depth test against nearer
        // drawing; lines.
        WindowCase{"CullingDepthAndLines", true,
                   [](WindowTest& t) {
                     t.Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
                     t.Draw(ScreenFvf, std::vector<ScreenVertex>{At(2, 2, Green), At(30, 2, Green),
                                                                 At(2, 30, Green), At(34, 2, Red),
                                                                 At(34, 30, Red), At(62, 2, Red)});
                     t.Draw(ClipFvf, ClipQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.3f, Blue));
                     t.Draw(ClipFvf, ClipQuad(-0.8f, -0.9f, 0.0f, 0.2f, 0.6f, White));
                     t.Draw(ScreenFvf,
                            std::vector<ScreenVertex>{At(3, 40, White), At(60, 44, White),
                                                      At(10.5f, 33, Green), At(10.5f, 47, Green)},
                            D3DPT_LINELIST);
                   }},
        // The back buffer with no depth buffer in the middle of the frame,
        // then with its own again, whose contents came along the right way
        // up (what was drawn before lies off the middle row).
        WindowCase{"DepthPairingChangedInTheFrame", false,
                   [](WindowTest& t) {
                     t.Draw(ClipFvf, ClipQuad(-0.5f, 0.1f, 0.5f, 0.8f, 0.3f, Blue));
                     IDirect3DSurface9* depth = nullptr;
                     t.Device()->GetDepthStencilSurface(&depth);
                     t.Device()->SetDepthStencilSurface(nullptr);
                     t.Draw(ClipFvf, ClipQuad(-0.9f, -0.2f, 0.9f, 0.2f, 0.9f, Green));
                     t.Device()->SetDepthStencilSurface(depth);
                     depth->Release();
                     t.Draw(ClipFvf, ClipQuad(-0.2f, -0.9f, 0.2f, 0.9f, 0.6f, White));
                   }}),
    CaseName());

// A Reset to another size than the window's takes the blit, which
// stretches the frame over the window; back at the window's size the frame
// is drawn into the window again.
TEST_F(WindowTest, AResetToAnotherSizeBlitsAndBackDrawsOnTheWindow) {
  UseWindowSizedDevice(D3DFMT_X8R8G8B8);
  if (!WindowHasTheDepthFormat()) GTEST_SKIP() << "no 16-bit depth buffer on the window";
  const struct {
    UINT width, height;
    bool onWindow;
  } sizes[] = {{WindowWidth / 2, WindowHeight / 2, false}, {WindowWidth, WindowHeight, true}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.width);
    params_.BackBufferWidth = size.width;
    params_.BackBufferHeight = size.height;
    ASSERT_EQ(device_->Reset(&params_), S_OK) << FailureText();
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Red, 1.0f, 0);
    device_->Present(nullptr, nullptr, nullptr, nullptr);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, Blue, 1.0f, 0);
    const D3DRECT corner{0, 0, 4, 3};
    device_->Clear(1, &corner, D3DCLEAR_TARGET, White, 1.0f, 0);
    const std::vector<uint32_t> before = WindowPixels();
    device_->Present(nullptr, nullptr, nullptr, nullptr);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, Green, 1.0f, 0);  // shows the frame in flight
    EXPECT_EQ(before == Shown, size.onWindow);
    // Either side of the corner's right edge, a pixel clear of the stretch's
    // blending across it.
    const UINT scale = WindowWidth / size.width, edge = 4 * scale;
    EXPECT_EQ(Shown[WindowWidth + edge - 2], White);
    EXPECT_EQ(Shown[WindowWidth + edge + 1], Blue);
    EXPECT_EQ(Shown[(3 * scale + 1) * WindowWidth + 1], Blue);
  }
}

// Direct3D's tie rule on the window's upside-down rows: two triangles that
// share every edge of a square and its diagonal, added up, cover each of its
// pixels once and none outside it, whichever diagonal splits it.
TEST_F(WindowTest, TiesFollowTheTopLeftRuleOnTheWindow) {
  UseWindowSizedDevice(D3DFMT_X8R8G8B8);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  constexpr D3DCOLOR Once = 0xFF202020;
  const struct {
    float x0, y0, x1, y1;
    bool fallingDiagonal;
  } squares[] = {{2, 2, 10, 10, true}, {14, 2, 22, 10, false}, {30, 20, 45, 41, true}};
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, Red, 1.0f, 0);
  device_->Present(nullptr, nullptr, nullptr, nullptr);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  for (const auto& s : squares) {
    const ScreenVertex a = At(s.x0, s.y0, Once), b = At(s.x1, s.y0, Once), c = At(s.x1, s.y1, Once),
                       d = At(s.x0, s.y1, Once);
    ASSERT_EQ(Draw(ScreenFvf, s.fallingDiagonal ? std::vector<ScreenVertex>{a, b, c, a, c, d}
                                                : std::vector<ScreenVertex>{a, b, d, b, c, d}),
              S_OK);
  }
  if (WindowHasTheDepthFormat()) {
    EXPECT_TRUE(WindowPixels() == Opaque(ReadBackBuffer())) << "drawn into the window";
  }
  const std::vector<uint32_t> pixels = ReadBackBuffer();
  for (UINT y = 0; y < WindowHeight; ++y) {
    for (UINT x = 0; x < WindowWidth; ++x) {
      bool inside = false;
      for (const auto& s : squares)
        inside = inside || (x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1);
      EXPECT_EQ(pixels[y * WindowWidth + x] & 0xFFFFFF, inside ? Once & 0xFFFFFF : 0u)
          << x << ", " << y;
    }
  }
}

}  // namespace
