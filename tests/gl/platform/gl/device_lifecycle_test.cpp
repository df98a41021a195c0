// The device's life: creation, Reset and what blocks it, Present, scenes,
// and the references between surfaces and textures.
#include <functional>

#include "device_fixture.h"
#include "platform/gl/gl_diagnostics.h"

namespace {

using LifecycleTest = GlDeviceTest;

TEST(Direct3DCreate9Test, AcceptsTheTwoSdkVersions) {
  for (UINT version : {31u, 32u}) {
    IDirect3D9* direct3d = Direct3DCreate9(version);
    ASSERT_NE(direct3d, nullptr) << version;
    D3DDISPLAYMODE mode{};
    EXPECT_EQ(direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), S_OK);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(direct3d->Release(), 0u);
  }
  EXPECT_EQ(Direct3DCreate9(30), nullptr);
  // An absolute zero, not a difference: no device is made here, and earlier tests must have
  // cleaned up after themselves.
  EXPECT_EQ(GlLiveObjectCount(), 0);
}

// `make` hands over one reference, which the test releases, and `blocksReset` says whether the
// first Reset must fail while that reference is held.
struct BlockerCase {
  const char* name;
  std::function<IUnknown*(IDirect3DDevice9*)> make;
  bool blocksReset;
};

class ResetBlockerTest : public GlDeviceTest, public ::testing::WithParamInterface<BlockerCase> {};

// Resets once with the object held and once after its release. The second must succeed in every
// case, which shows that the object alone was in the way and that a refused Reset leaves the
// device able to try again.
TEST_P(ResetBlockerTest, ResetRefusesWhileDefaultPoolObjectsLive) {
  IUnknown* object = GetParam().make(device_);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(device_->Reset(&params_), GetParam().blocksReset ? D3DERR_INVALIDCALL : S_OK);
  object->Release();
  EXPECT_EQ(device_->Reset(&params_), S_OK) << FailureText();
}

// A failed creation returns null, which the test's first assertion catches.
IUnknown* Texture(IDirect3DDevice9* device, DWORD usage, D3DPOOL pool) {
  IDirect3DTexture9* texture = nullptr;
  device->CreateTexture(8, 8, 1, usage, D3DFMT_X8R8G8B8, pool, &texture, nullptr);
  return texture;
}

IUnknown* VertexBuffer(IDirect3DDevice9* device, D3DPOOL pool) {
  IDirect3DVertexBuffer9* buffer = nullptr;
  // The dynamic flag goes with the default pool alone; the system memory case passes no usage.
  device->CreateVertexBuffer(64, pool == D3DPOOL_DEFAULT ? D3DUSAGE_DYNAMIC : 0, 0, pool, &buffer,
                             nullptr);
  return buffer;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResetBlockerTest,
    ::testing::Values(
        BlockerCase{
            "RenderTarget",
            [](IDirect3DDevice9* d) { return Texture(d, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT); },
            true},
        BlockerCase{"DefaultTexture",
                    [](IDirect3DDevice9* d) { return Texture(d, 0, D3DPOOL_DEFAULT); }, true},
        BlockerCase{"ManagedTexture",
                    [](IDirect3DDevice9* d) { return Texture(d, 0, D3DPOOL_MANAGED); }, false},
        BlockerCase{"DefaultVertexBuffer",
                    [](IDirect3DDevice9* d) { return VertexBuffer(d, D3DPOOL_DEFAULT); }, true},
        BlockerCase{"SystemVertexBuffer",
                    [](IDirect3DDevice9* d) { return VertexBuffer(d, D3DPOOL_SYSTEMMEM); }, false},
        BlockerCase{"Query",
                    [](IDirect3DDevice9* d) -> IUnknown* {
                      IDirect3DQuery9* query = nullptr;
                      d->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query);
                      return query;
                    },
                    true},
        BlockerCase{"DepthSurface",
                    [](IDirect3DDevice9* d) -> IUnknown* {
                      IDirect3DSurface9* surface = nullptr;
                      d->CreateDepthStencilSurface(8, 8, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE,
                                                   &surface, nullptr);
                      return surface;
                    },
                    true},
        BlockerCase{"StateBlock",
                    [](IDirect3DDevice9* d) -> IUnknown* {
                      IDirect3DStateBlock9* block = nullptr;
                      // Between the begin and end calls the state is recorded into the block
                      // instead of being applied to the device.
                      d->BeginStateBlock();
                      d->SetRenderState(D3DRS_ZENABLE, FALSE);
                      d->EndStateBlock(&block);
                      return block;
                    },
                    true},
        BlockerCase{"BackBufferHeld",
                    [](IDirect3DDevice9* d) -> IUnknown* {
                      IDirect3DSurface9* surface = nullptr;
                      // Creates nothing: the extra reference on the device's own back buffer is
                      // what has to block the Reset.
                      d->GetRenderTarget(0, &surface);
                      return surface;
                    },
                    true}),
    CaseName());

// A size of 0 follows the client area and is written back; every state
// returns to its default and the back buffer, its depth buffer and the
// viewport follow the new size.
TEST_F(LifecycleTest, ResetResizesAndRestoresDefaults) {
  // These three states are moved off their defaults so that the checks after the Reset can tell a
  // restored value from an untouched one.
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  IDirect3DTexture9* managed = nullptr;
  // A managed texture stays bound across both Resets and is released by the test at the end, so
  // neither the binding nor the live object may block them.
  device_->CreateTexture(4, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr);
  device_->SetTexture(0, managed);
  params_.BackBufferWidth = 0;
  params_.BackBufferHeight = 0;
  ASSERT_EQ(device_->Reset(&params_), S_OK) << FailureText();
  // 64 by 48 is the client area that SetUpTestSuite asked for; the back buffer was 16 by 16 until
  // now.
  EXPECT_EQ(params_.BackBufferWidth, 64u);
  EXPECT_EQ(params_.BackBufferHeight, 48u);
  DWORD value = 0;
  device_->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
  EXPECT_EQ(value, DWORD(FALSE));
  // SetUp had switched lighting off, so TRUE here also proves a restored default.
  device_->GetRenderState(D3DRS_LIGHTING, &value);
  EXPECT_EQ(value, DWORD(TRUE));
  device_->GetSamplerState(0, D3DSAMP_MINFILTER, &value);
  EXPECT_EQ(value, DWORD(D3DTEXF_POINT));
  device_->GetTextureStageState(0, D3DTSS_COLORARG2, &value);
  EXPECT_EQ(value, DWORD(D3DTA_CURRENT));
  D3DVIEWPORT9 viewport{};
  device_->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 64u);
  EXPECT_EQ(viewport.Height, 48u);
  IDirect3DSurface9* target = nullptr;
  device_->GetRenderTarget(0, &target);
  D3DSURFACE_DESC desc{};
  target->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 64u);
  EXPECT_EQ(desc.Height, 48u);
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0),
            S_OK);
  // Index 3071 is the bottom right pixel, which exists only if the buffer really grew to 64 by 48
  // and the clear covered all of it.
  EXPECT_EQ(ReadPixels(target)[64 * 48 - 1], 0xFF00FF00u);
  // Has to go before the next Reset, which a held back buffer would block.
  target->Release();
  params_.BackBufferWidth = 20;
  params_.BackBufferHeight = 10;
  ASSERT_EQ(device_->Reset(&params_), S_OK);
  EXPECT_EQ(params_.BackBufferWidth, 20u);  // explicit sizes stay
  device_->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 20u);
  managed->Release();
}

// The back buffer is stretched onto a window of another size.
TEST_F(LifecycleTest, PresentStretchesABackBufferOfAnotherSize) {
  ASSERT_EQ(device_->BeginScene(), S_OK);
  // Scenes do not nest, and below a second EndScene without a begin is refused in the same way.
  EXPECT_EQ(device_->BeginScene(), D3DERR_INVALIDCALL);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
  ASSERT_EQ(device_->EndScene(), S_OK);
  EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);
  // The back buffer is 16 by 16 and the window 64 by 48, so both directions are scaled, by 4 and
  // by 3.
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(ReadBackBuffer()[0], 0xFF0000FFu);  // drawing goes on into the back buffer
  // Drawn after EndScene, so a draw outside a scene has to work too. Depth 0.5 passes against the
  // 1.0 left by the clear.
  ASSERT_EQ(Draw(ClipFvf, ClipQuad(-1, -1, 1, 1, 0.5f, 0xFF00FF00)), S_OK);
  EXPECT_EQ(ReadBackBuffer()[0], 0xFF00FF00u);
}

// A Reset past the largest back buffer, in either direction, leaves the
// device lost: every draw, clear and present refuses instead of reaching a
// target that is not there, and a valid Reset draws again.
TEST_F(LifecycleTest, AResetPastTheLargestBackBufferLosesTheDeviceUntilAValidOne) {
  D3DCAPS9 caps{};
  ASSERT_EQ(device_->GetDeviceCaps(&caps), S_OK);
  const std::vector<ClipVertex> quad = ClipQuad(-1, -1, 1, 1, 0.5f, 0xFF00FF00);
  // Kept aside because the loop overwrites params_ with sizes that must fail and needs the good
  // ones to recover.
  const D3DPRESENT_PARAMETERS valid = params_;
  // One dimension at a time is a single pixel over the limit while the other stays valid, so each
  // limit is tested by itself.
  for (const auto& [width, height] :
       {std::pair{caps.MaxTextureWidth + 1, Height}, std::pair{Width, caps.MaxTextureHeight + 1}}) {
    SCOPED_TRACE(std::to_string(width) + " by " + std::to_string(height));
    params_.BackBufferWidth = width;
    params_.BackBufferHeight = height;
    EXPECT_EQ(device_->Reset(&params_), D3DERR_INVALIDCALL);
    EXPECT_EQ(Draw(ClipFvf, quad), D3DERR_INVALIDCALL);
    // The draw must fail for the right reason: the text has to name the lost device, not some
    // other bad request.
    EXPECT_NE(FailureText().find("lost"), std::string::npos) << FailureText();
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0),
              D3DERR_INVALIDCALL);
    // One pixel at the origin would fit a target of any size, so the refusal can come only from
    // the lost state.
    D3DVIEWPORT9 viewport{0, 0, 1, 1, 0.0f, 1.0f};
    EXPECT_EQ(device_->SetViewport(&viewport), D3DERR_INVALIDCALL);
    IDirect3DSurface9* target = nullptr;
    EXPECT_EQ(device_->GetRenderTarget(0, &target), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // A target of its own set meanwhile draws no more than the back buffer.
    IDirect3DTexture9* texture = nullptr;
    // Creating a texture and setting it as target both still succeed while the device is lost; the
    // draw after them is what must refuse.
    ASSERT_EQ(device_->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                     D3DPOOL_DEFAULT, &texture, nullptr),
              S_OK);
    texture->GetSurfaceLevel(0, &target);
    EXPECT_EQ(device_->SetRenderTarget(0, target), S_OK);
    EXPECT_EQ(Draw(ClipFvf, quad), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // Surface and texture live in the default pool, so both must be released before the Reset
    // below or it would be refused.
    target->Release();
    texture->Release();
    params_ = valid;
    ASSERT_EQ(device_->Reset(&params_), S_OK) << FailureText();
    // The Reset restored lighting to on, which would change the colour of the unlit quad.
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Clears to 0, so the green read back afterwards can come only from the draw.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0), S_OK);
    ASSERT_EQ(Draw(ClipFvf, quad), S_OK) << FailureText();
    EXPECT_EQ(ReadBackBuffer()[0], 0xFF00FF00u);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
  }
}

// A surface holds a reference on its texture; the two go together.
TEST_F(LifecycleTest, SurfaceKeepsItsTextureAlive) {
  // The device already owns objects at this point, so the test compares with this count and not
  // with zero.
  const int live = GlLiveObjectCount();
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(
      device_->CreateTexture(32, 8, 0, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &texture, nullptr),
      S_OK);
  // Level count 0 asks for the full chain, which follows the longer side: 32, 16, 8, 4, 2, 1 makes
  // six levels.
  EXPECT_EQ(texture->GetLevelCount(), 6u);
  IDirect3DSurface9* level2 = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(2, &level2), S_OK);
  // Drops the test's own reference, so from here the texture lives through level2 alone.
  texture->Release();
  D3DSURFACE_DESC desc{};
  ASSERT_EQ(level2->GetDesc(&desc), S_OK);
  // Level 2 halves 32 by 8 twice, giving 8 by 2.
  EXPECT_EQ(desc.Width, 8u);
  EXPECT_EQ(desc.Height, 2u);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(level2->LockRect(&locked, nullptr, 0), S_OK);  // through the texture's memory
  // Eight texels of two bytes each.
  EXPECT_EQ(locked.Pitch, 16);
  EXPECT_EQ(level2->UnlockRect(), S_OK);
  // The objects must still be there before the last release, or the final count would prove
  // nothing about when they went.
  EXPECT_GT(GlLiveObjectCount(), live);
  EXPECT_EQ(level2->Release(), 0u);
  EXPECT_EQ(GlLiveObjectCount(), live);
}

TEST_F(LifecycleTest, BadRequestsFailWithAReason) {
  IDirect3DTexture9* texture = nullptr;
  EXPECT_EQ(device_->CreateTexture(0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
            D3DERR_INVALIDCALL);
  EXPECT_NE(FailureText().find("CreateTexture"), std::string::npos);
  // Render targets belong in the default pool, so the managed pool makes this request invalid
  // although its size and format are fine.
  EXPECT_EQ(device_->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                   &texture, nullptr),
            D3DERR_INVALIDCALL);
  // D16 is a depth format, refused here for a plain managed texture.
  EXPECT_EQ(device_->CreateTexture(8, 8, 1, 0, D3DFMT_D16, D3DPOOL_MANAGED, &texture, nullptr),
            D3DERR_INVALIDCALL);
  // None of the three failed calls may have written a pointer.
  EXPECT_EQ(texture, nullptr);
  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), S_OK);
  void* data = nullptr;
  // Bytes 60 to 67 run past the end of a 64-byte buffer.
  EXPECT_EQ(buffer->Lock(60, 8, &data, 0), D3DERR_INVALIDCALL);
  // The refused lock must not count as one, so there is nothing to unlock.
  EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
  // The stride of 16 is the size of a ClipVertex: three floats and a colour. The buffer therefore
  // holds four vertices.
  device_->SetStreamSource(0, buffer, 0, 16);
  device_->SetFVF(ClipFvf);
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2),
            D3DERR_INVALIDCALL);  // 6 vertices need 96 bytes
  buffer->Release();
  // One triangle needs 48 bytes and would have fitted, so this failure comes from the missing
  // buffer and not from its size.
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1),
            D3DERR_INVALIDCALL);  // released: unbound
  IDirect3DSurface9* target = nullptr;
  device_->GetRenderTarget(0, &target);
  D3DLOCKED_RECT locked{};
  // The flags are 0 here; ReadPixels locks the same kind of surface with D3DLOCK_READONLY and
  // succeeds.
  EXPECT_EQ(target->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);  // render targets only read
  target->Release();
  // Starting at x 8 with the full width of 16 ends at 24, past the right edge of the 16-pixel
  // target.
  const D3DVIEWPORT9 tooWide{8, 0, Width, Height, 0.0f, 1.0f};
  EXPECT_EQ(device_->SetViewport(&tooWide), D3DERR_INVALIDCALL);
}

}  // namespace
