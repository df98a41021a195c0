// Render to surface: what BeginScene makes current, what EndScene puts back,
// and that a failure on the way leaves the device as it was.
#include <string>
#include <vector>

#include "d3dx_device_test.h"

namespace {

// Supplies a 320 by 240 render target that the log calls Surface#1, so a depth buffer created by a
// test becomes Surface#2. The expected log lines rely on this numbering.
class RenderToSurface : public D3DXDeviceTest {
 protected:
  void SetUp() override {
    D3DXDeviceTest::SetUp();
    ASSERT_EQ(D3DXCreateTexture(device, 320, 240, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                D3DPOOL_DEFAULT, &texture_),
              S_OK);
    ASSERT_EQ(texture_->GetSurfaceLevel(0, &surface), S_OK);
    // Drops the set-up calls from the log, while the object numbers go on counting.
    null_platform::ClearLog();
  }
  void TearDown() override {
    // Null when creation failed or the test released it itself. All of these go before the base
    // class's TearDown.
    if (renderToSurface) renderToSurface->Release();
    surface->Release();
    texture_->Release();
    D3DXDeviceTest::TearDown();
  }

  // D3DFMT_D16 appears as 80 in the log.
  HRESULT Create(BOOL depth) {
    return D3DXCreateRenderToSurface(device, 320, 240, D3DFMT_X8R8G8B8, depth, D3DFMT_D16,
                                     &renderToSurface);
  }

  // The device's render target, depth buffer and viewport, as the log names them.
  std::string Current() {
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* depth = nullptr;
    D3DVIEWPORT9 viewport{};
    // The getters add a reference to what they return, so each surface is released again below.
    // With no depth buffer set the pointer stays null and is shown as "null".
    device->GetRenderTarget(0, &target);
    device->GetDepthStencilSurface(&depth);
    device->GetViewport(&viewport);
    std::string state = NameOf(target) + " " + NameOf(depth) + " " +
                        std::to_string(viewport.Width) + "x" + std::to_string(viewport.Height);
    if (target) target->Release();
    if (depth) depth->Release();
    return state;
  }

  IDirect3DSurface9* surface = nullptr;
  ID3DXRenderToSurface* renderToSurface = nullptr;

 private:
  // The name the log gives an object: what a call handing it out returns.
  static std::string NameOf(IDirect3DSurface9* object) {
    if (!object) return "null";
    // AddRef is called only for its log entry, and the text before the dot is the name. The entry
    // must be read before Release adds its own.
    object->AddRef();
    const std::string entry = null_platform::Log().back();
    object->Release();
    return entry.substr(0, entry.find('.'));
  }

  IDirect3DTexture9* texture_ = nullptr;
};

TEST_F(RenderToSurface, CreatesItsOwnDepthBufferWhenAsked) {
  ASSERT_EQ(Create(TRUE), S_OK);
  EXPECT_EQ(null_platform::LogWithPrefix("Device.Create"),
            std::vector<std::string>{
                "Device.CreateDepthStencilSurface(320, 240, 80, 0, 0, 0) -> Surface#2"});
  // Create overwrites the member, so the first object has to be released before the second one is
  // made.
  renderToSurface->Release();
  renderToSurface = nullptr;
  null_platform::ClearLog();
  ASSERT_EQ(Create(FALSE), S_OK);
  EXPECT_TRUE(null_platform::LogWithPrefix("Device.Create").empty());
}

TEST_F(RenderToSurface, DrawsIntoTheSurfaceAndPutsTheDeviceBackAfterwards) {
  ASSERT_EQ(Create(TRUE), S_OK);
  const std::string before = Current();
  EXPECT_EQ(before, "BackBuffer DepthBuffer 1024x768");
  // Current() writes to the log itself, so it is emptied before the calls of BeginScene are
  // compared.
  null_platform::ClearLog();
  ASSERT_EQ(renderToSurface->BeginScene(surface, nullptr), S_OK);
  // The order matters: in Direct3D 9, setting a render target resets the viewport to the whole
  // target, so the viewport must come last. A null viewport stands for the full 320 by 240.
  EXPECT_EQ(null_platform::LogWithPrefix("Device.Set"),
            (std::vector<std::string>{"Device.SetRenderTarget(0, Surface#1)",
                                      "Device.SetDepthStencilSurface(Surface#2)",
                                      "Device.SetViewport({0 0 320 240 0 1})"}));
  EXPECT_EQ(null_platform::Log().back(), "Device.BeginScene");
  EXPECT_EQ(Current(), "Surface#1 Surface#2 320x240");
  ASSERT_EQ(renderToSurface->EndScene(0), S_OK);
  EXPECT_EQ(Current(), before);
}

TEST_F(RenderToSurface, SetsTheViewportItIsGiven) {
  ASSERT_EQ(Create(FALSE), S_OK);
  const D3DVIEWPORT9 corner{10, 20, 100, 50, 0.0f, 1.0f};
  ASSERT_EQ(renderToSurface->BeginScene(surface, &corner), S_OK);
  // Without a depth buffer of its own the scene runs with none, rather than with the device's 1024
  // by 768 one.
  EXPECT_EQ(Current(), "Surface#1 null 100x50");
  renderToSurface->EndScene(0);
  EXPECT_EQ(Current(), "BackBuffer DepthBuffer 1024x768");
}

TEST_F(RenderToSurface, LeavesTheDeviceAsItWasWhenTheSceneCannotBegin) {
  ASSERT_EQ(Create(TRUE), S_OK);
  // Listed in the order BeginScene makes the calls, so each failure comes after one more change
  // that has to be undone.
  const char* methods[] = {"SetRenderTarget", "SetDepthStencilSurface", "SetViewport",
                           "BeginScene"};
  for (const char* method : methods) {
    SCOPED_TRACE(method);
    null_platform::FailCall(method, 1, D3DERR_INVALIDCALL);
    EXPECT_EQ(renderToSurface->BeginScene(surface, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(Current(), "BackBuffer DepthBuffer 1024x768");
    EXPECT_EQ(renderToSurface->EndScene(0), D3DERR_INVALIDCALL);  // no scene is open
  }
  // Four failed attempts must not leave the object thinking a scene is open.
  EXPECT_EQ(renderToSurface->BeginScene(surface, nullptr), S_OK);
  EXPECT_EQ(renderToSurface->EndScene(0), S_OK);
}

TEST_F(RenderToSurface, RefusesASurfaceOfAnotherSizeAndASecondBegin) {
  ASSERT_EQ(Create(TRUE), S_OK);
  IDirect3DTexture9* small = nullptr;
  IDirect3DSurface9* smallSurface = nullptr;
  D3DXCreateTexture(device, 64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                    &small);
  small->GetSurfaceLevel(0, &smallSurface);
  // The surface must have the size given at creation, and 64 by 64 is not 320 by 240.
  EXPECT_EQ(renderToSurface->BeginScene(smallSurface, nullptr), D3DERR_INVALIDCALL);
  smallSurface->Release();
  small->Release();
  ASSERT_EQ(renderToSurface->BeginScene(surface, nullptr), S_OK);
  // The refused call must not replace the remembered state. If it did, EndScene would put back
  // Surface#1 instead of the back buffer.
  EXPECT_EQ(renderToSurface->BeginScene(surface, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(renderToSurface->EndScene(0), S_OK);
  EXPECT_EQ(Current(), "BackBuffer DepthBuffer 1024x768");
}

TEST_F(RenderToSurface, PassesOnAFailedDepthBuffer) {
  // The depth buffer belongs to creation, so its failure shows there and not at the first
  // BeginScene. The pointer stays null, and TearDown skips it.
  null_platform::FailCall("CreateDepthStencilSurface", 1, D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(Create(TRUE), D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(renderToSurface, nullptr);
}

}  // namespace
