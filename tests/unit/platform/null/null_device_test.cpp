// The recording device where it has logic of its own: state blocks, the
// reset rule, failure injection, reference counts and the call log.
#include <gtest/gtest.h>

#include <vector>

#include "new_device_states.h"
#include "platform/null/null_platform.h"

namespace {

using null_platform::Log;

// Builds a fresh Direct3D object and device for each test and checks at the end that nothing is
// left alive. A test must release whatever it creates, or the count in TearDown fails. It may
// release the device itself if it then sets the pointer to null.
class RecordingDevice : public testing::Test {
 protected:
  void SetUp() override {
    null_platform::Reset();
    direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3D, nullptr);
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    params.BackBufferWidth = 1024;
    params.BackBufferHeight = 768;
    // params started zeroed, so hDeviceWindow is null here, and so is the focus window argument.
    // Creation needs one of the two.
    ASSERT_EQ(
        direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, 0, &params, &device),
        D3DERR_INVALIDCALL);  // no window at all
    params.hDeviceWindow = GetDesktopWindow();
    ASSERT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                     D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device),
              S_OK);
    // Drops the creation calls, so that a test comparing the whole log sees only its own.
    null_platform::ClearLog();
  }
  void TearDown() override {
    // The pointer is null when a test has released the device itself.
    if (device) device->Release();
    direct3D->Release();
    // Counted after both releases, so a texture, query or state block that the test forgot shows
    // up here.
    EXPECT_EQ(NullLiveObjectCount(), 0);
  }

  DWORD RenderState(D3DRENDERSTATETYPE state) {
    // A start value that no test expects, so a getter that returns S_OK without writing cannot
    // pass for a state of 0.
    DWORD value = 0xDEADBEEF;
    EXPECT_EQ(device->GetRenderState(state, &value), S_OK);
    return value;
  }

  // The tests rely on this fixed size of 64 by 32 with one level and 4 bytes a pixel, in the
  // pitch, in the index of the last pixel and in the log text. The caller owns the reference
  // returned.
  IDirect3DTexture9* MakeTexture(D3DPOOL pool, DWORD usage = 0) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(64, 32, 1, usage, D3DFMT_A8R8G8B8, pool, &texture, nullptr),
              S_OK);
    return texture;
  }

  IDirect3D9* direct3D = nullptr;
  IDirect3DDevice9* device = nullptr;
  // Kept after SetUp because Reset takes the same structure. Tests change single fields and pass
  // it again.
  D3DPRESENT_PARAMETERS params{};
};

TEST_F(RecordingDevice, StartsWithDirect3DDefaultsAndCompletesTheParameters) {
  EXPECT_EQ(RenderState(D3DRS_ZENABLE), DWORD{D3DZB_TRUE});  // automatic depth buffer
  EXPECT_EQ(RenderState(D3DRS_LIGHTING), DWORD{TRUE});
  EXPECT_EQ(RenderState(D3DRS_ZFUNC), DWORD{D3DCMP_LESSEQUAL});
  EXPECT_EQ(RenderState(D3DRS_CULLMODE), DWORD{D3DCULL_CCW});
  // One bit for each of the four channels: 1 + 2 + 4 + 8 = 0xF.
  EXPECT_EQ(RenderState(D3DRS_COLORWRITEENABLE), 0xFu);
  DWORD value = 0;
  // The default index is the stage's own number. Stage 1 is asked because stage 0 would give 0,
  // which value already holds.
  device->GetTextureStageState(1, D3DTSS_TEXCOORDINDEX, &value);
  EXPECT_EQ(value, 1u);
  device->GetTextureStageState(0, D3DTSS_ALPHAOP, &value);
  EXPECT_EQ(value, DWORD{D3DTOP_SELECTARG1});
  // value still holds D3DTOP_SELECTARG1, which is 2, so reading 1 shows that this getter wrote.
  device->GetSamplerState(3, D3DSAMP_MAXANISOTROPY, &value);
  EXPECT_EQ(value, 1u);
  D3DVIEWPORT9 viewport{};
  device->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 1024u);
  EXPECT_EQ(viewport.Height, 768u);
  // SetUp left the count and the format at zero. CreateDevice wrote the values it chose back into
  // the caller's structure.
  EXPECT_EQ(params.BackBufferCount, 1u);
  EXPECT_EQ(params.BackBufferFormat, D3DFMT_X8R8G8B8);
}

// Every state, on the new device and after a reset without a depth buffer.
TEST_F(RecordingDevice, StartsAndResetsWithEveryStateAtItsNewDeviceValue) {
  ExpectNewDeviceStates(device, true);
  // One render state, one texture stage state and one sampler state leave their defaults, so a
  // Reset that missed one of the three kinds would show.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetSamplerState(4, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  params.EnableAutoDepthStencil = FALSE;
  ASSERT_EQ(device->Reset(&params), S_OK);
  ExpectNewDeviceStates(device, false);
}

TEST_F(RecordingDevice, StateBlockRecordsWithoutApplyingAndCapturesOnlyItsStates) {
  ASSERT_EQ(device->BeginStateBlock(), S_OK);
  device->SetRenderState(D3DRS_ALPHAREF, 8);
  device->SetRenderState(D3DRS_ALPHAREF, 9);  // the last value counts
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
  EXPECT_EQ(RenderState(D3DRS_ALPHAREF), 0u) << "recorded calls are not applied";
  IDirect3DStateBlock9* block = nullptr;
  ASSERT_EQ(device->EndStateBlock(&block), S_OK);
  EXPECT_EQ(Log().back(), "Device.EndStateBlock -> StateBlock#1");

  // 50 is neither the recorded 9 nor the default 0, so the 9 read after Apply can only have come
  // from the block.
  device->SetRenderState(D3DRS_ALPHAREF, 50);
  device->SetRenderState(D3DRS_FOGENABLE, TRUE);  // not in the block
  ASSERT_EQ(block->Apply(), S_OK);
  EXPECT_EQ(RenderState(D3DRS_ALPHAREF), 9u);
  EXPECT_EQ(RenderState(D3DRS_FOGENABLE), DWORD{TRUE}) << "Apply leaves other states alone";

  // The block holds 70 after Capture. Fog is off at that moment and is turned on again below, so
  // if Capture had added it to the block, Apply would switch it off and the last check would fail.
  device->SetRenderState(D3DRS_ALPHAREF, 70);
  device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  ASSERT_EQ(block->Capture(), S_OK);
  device->SetRenderState(D3DRS_ALPHAREF, 1);
  device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  ASSERT_EQ(block->Apply(), S_OK);
  EXPECT_EQ(RenderState(D3DRS_ALPHAREF), 70u) << "Capture took the current value";
  EXPECT_EQ(RenderState(D3DRS_FOGENABLE), DWORD{TRUE}) << "Capture added no state";

  ASSERT_EQ(device->BeginStateBlock(), S_OK);
  EXPECT_EQ(block->Apply(), D3DERR_INVALIDCALL) << "not while recording";
  EXPECT_EQ(block->Capture(), D3DERR_INVALIDCALL);
  IDirect3DStateBlock9* empty = nullptr;
  // Recording has to be ended before the device takes calls normally again. A block with no states
  // in it is still an object that must be released.
  ASSERT_EQ(device->EndStateBlock(&empty), S_OK);
  empty->Release();
  block->Release();
}

// Each case leaves one object alive across the reset.
struct ResetCase {
  const char* what;
  // Whether Reset must fail while the object lives. A refused Reset also leaves the device lost
  // until a later one succeeds.
  bool refused;
  // A plain function pointer, which a lambda converts to only if it captures nothing. The caller
  // owns the one reference returned.
  IUnknown* (*make)(IDirect3DDevice9* device);
};

// Objects of unlike kinds come back as IUnknown, so that one loop can release them all.
const ResetCase ResetCases[] = {
    {"default-pool texture", true,
     [](IDirect3DDevice9* d) -> IUnknown* {
       IDirect3DTexture9* t = nullptr;
       d->CreateTexture(320, 240, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &t,
                        nullptr);
       return t;
     }},
    {"managed texture", false,
     [](IDirect3DDevice9* d) -> IUnknown* {
       IDirect3DTexture9* t = nullptr;
       // A level count of 0 asks for the full mip chain, here nine levels from 256 down to 1.
       d->CreateTexture(256, 256, 0, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &t, nullptr);
       return t;
     }},
    {"default-pool vertex buffer", true,
     [](IDirect3DDevice9* d) -> IUnknown* {
       IDirect3DVertexBuffer9* b = nullptr;
       d->CreateVertexBuffer(9600, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &b,
                             nullptr);
       return b;
     }},
    {"system-memory index buffer", false,
     [](IDirect3DDevice9* d) -> IUnknown* {
       IDirect3DIndexBuffer9* b = nullptr;
       d->CreateIndexBuffer(60, 0, D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM, &b, nullptr);
       return b;
     }},
    {"depth-stencil surface", true,
     [](IDirect3DDevice9* d) -> IUnknown* {
       IDirect3DSurface9* s = nullptr;
       d->CreateDepthStencilSurface(320, 240, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, TRUE, &s,
                                    nullptr);
       return s;
     }},
    {"query", true,
     [](IDirect3DDevice9* d) -> IUnknown* {
       IDirect3DQuery9* q = nullptr;
       d->CreateQuery(D3DQUERYTYPE_OCCLUSION, &q);
       return q;
     }},
    {"state block", true,
     [](IDirect3DDevice9* d) -> IUnknown* {
       IDirect3DStateBlock9* b = nullptr;
       // Nothing is recorded between the two calls: even an empty block stands in the way of a
       // reset.
       d->BeginStateBlock();
       d->EndStateBlock(&b);
       return b;
     }},
    {"reference on the back buffer", true,
     [](IDirect3DDevice9* d) -> IUnknown* {
       IDirect3DSurface9* s = nullptr;
       // The getter adds a reference. The back buffer is the device's own, so it is this extra
       // reference that makes Reset refuse, not the surface's existence.
       d->GetRenderTarget(0, &s);
       return s;
     }},
};

TEST_F(RecordingDevice, ResetRefusesWhileAResourceThatCannotSurviveItLives) {
  // All cases share one device, so each round has to end with a successful Reset, or the next
  // would start on a lost device.
  for (const ResetCase& c : ResetCases) {
    SCOPED_TRACE(c.what);
    IUnknown* object = c.make(device);
    ASSERT_NE(object, nullptr);
    // Moved off its default of TRUE, so that the check after the successful Reset can see it
    // restored.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    params.BackBufferWidth = 800;
    EXPECT_EQ(device->Reset(&params), c.refused ? D3DERR_INVALIDCALL : S_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr),
              c.refused ? D3DERR_DEVICELOST : S_OK);
    if (c.refused) {
      EXPECT_NE(FailureText().find("is still alive"), std::string::npos);
    }
    object->Release();
    // For a refused case this shows that the object was the only obstacle, and it brings the lost
    // device back. For the others it is simply a second reset.
    ASSERT_EQ(device->Reset(&params), S_OK) << "once it is released";
    EXPECT_EQ(RenderState(D3DRS_LIGHTING), DWORD{TRUE}) << "states back at their defaults";
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 800u);
  }
}

TEST_F(RecordingDevice, InjectedFailureHitsTheNthCallAndCreatesNothing) {
  // The count starts here: the first call succeeds, the second fails, and the third succeeds again
  // because the injected failure is used up.
  null_platform::FailCall("CreateTexture", 2, D3DERR_OUTOFVIDEOMEMORY);
  IDirect3DTexture9* first = MakeTexture(D3DPOOL_MANAGED);
  // The address of params is only a recognisable value that is not null. It is never followed.
  IDirect3DTexture9* second = reinterpret_cast<IDirect3DTexture9*>(&params);  // must stay as is
  EXPECT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &second, nullptr),
            D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(second, reinterpret_cast<IDirect3DTexture9*>(&params));
  IDirect3DTexture9* third = MakeTexture(D3DPOOL_MANAGED);
  EXPECT_EQ(NullLiveObjectCount(), 4);  // Direct3D, device, two textures
  // A failed call is logged with its error in place of an object and uses up no number, so the
  // third call makes Texture#2. Formats and pools appear as numbers: 21 is D3DFMT_A8R8G8B8, 22 is
  // D3DFMT_X8R8G8B8 and pool 1 is managed.
  EXPECT_EQ(null_platform::LogWithPrefix("Device.CreateTexture"),
            (std::vector<std::string>{
                "Device.CreateTexture(64, 32, 1, 0x0, 21, 1) -> Texture#1",
                "Device.CreateTexture(8, 8, 1, 0x0, 22, 1) -> D3DERR_OUTOFVIDEOMEMORY",
                "Device.CreateTexture(64, 32, 1, 0x0, 21, 1) -> Texture#2",
            }));
  first->Release();
  third->Release();

  // Direct3DCreate9 has no result code to return, so the injected failure shows as a null pointer.
  null_platform::FailCall("Direct3DCreate9", 1, E_FAIL);
  EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
  // The injected failure went to the call above, so this null comes from the version check.
  EXPECT_EQ(Direct3DCreate9(30), nullptr) << "an SDK version the runtime does not know";
  // Unlike a Reset refused for a living resource, an injected failure does not lose the device,
  // and Present still succeeds.
  null_platform::FailCall("Reset", 1, E_FAIL);
  EXPECT_EQ(device->Reset(&params), E_FAIL);
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK) << "changed nothing";
}

TEST_F(RecordingDevice, SurfaceKeepsItsTextureAliveAndTheLogNamesReleasedObjects) {
  IDirect3DTexture9* texture = MakeTexture(D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
  IDirect3DSurface9* surface = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(0, &surface), S_OK);
  // One reference remains, the one the surface holds on its texture.
  EXPECT_EQ(texture->Release(), 1u);
  // Direct3D, the device and the texture. The surface is not counted on its own.
  EXPECT_EQ(NullLiveObjectCount(), 3) << "the surface holds the texture";
  device->SetRenderTarget(0, surface);
  D3DVIEWPORT9 viewport{};
  device->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, 64u) << "the viewport follows the render target";
  // The test now holds no reference. The binding as render target alone keeps the surface, and
  // through it the texture, alive.
  surface->Release();
  EXPECT_EQ(NullLiveObjectCount(), 3) << "the device draws into it";
  IDirect3DSurface9* backBuffer = nullptr;
  device->GetRenderTarget(0, &backBuffer);  // still the texture's surface
  EXPECT_EQ(backBuffer, surface);
  backBuffer->Release();

  IDirect3DSurface9* depth = nullptr;
  // The getter's reference keeps the depth buffer alive while it is unbound, so that it can be set
  // again below.
  device->GetDepthStencilSurface(&depth);
  device->SetDepthStencilSurface(nullptr);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  device->SetDepthStencilSurface(depth);
  depth->Release();
  EXPECT_EQ(device->Reset(&params), D3DERR_INVALIDCALL) << "its texture is in the default pool";
  device->Release();  // drops the render target, and with it the texture
  // Keeps TearDown from releasing the device a second time.
  device = nullptr;
  EXPECT_EQ(NullLiveObjectCount(), 1);

  // Only failures carry a result code. The Reset entry prints params field by field: 22 and the 1
  // after it are the format and back buffer count that CreateDevice filled in, and 80 is
  // D3DFMT_D16.
  EXPECT_EQ(Log(), (std::vector<std::string>{
                       "Device.CreateTexture(64, 32, 1, 0x1, 21, 0) -> Texture#1",
                       "Texture#1.GetSurfaceLevel(0) -> Surface#1",
                       "Texture#1.Release",
                       "Device.SetRenderTarget(0, Surface#1)",
                       "Device.GetViewport",
                       "Surface#1.Release",
                       "Device.GetRenderTarget(0) -> Surface#1",
                       "Surface#1.Release",
                       "Device.GetDepthStencilSurface -> DepthBuffer",
                       "Device.SetDepthStencilSurface(null)",
                       "Device.Clear(0, null, 0x2, 0x0, 1, 0) -> D3DERR_INVALIDCALL",
                       "Device.SetDepthStencilSurface(DepthBuffer)",
                       "DepthBuffer.Release",
                       "Device.Reset({1024 768 22 1 0 0 1 Desktop 1 1 80 0x0 0 0x0}) -> "
                       "D3DERR_INVALIDCALL",
                       "Device.Release",
                   }));
}

TEST_F(RecordingDevice, LocksHandOutRealMemoryUnderDirect3DRules) {
  IDirect3DTexture9* texture = MakeTexture(D3DPOOL_MANAGED);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
  EXPECT_EQ(locked.Pitch, 64 * 4);
  // Index 2047 of 2048 pixels. Stepping in whole pixels works because the pitch of 256 bytes has
  // no padding.
  static_cast<uint32_t*>(locked.pBits)[64 * 31 + 63] = 0xFF00FF00;  // the last pixel
  EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "already locked";
  texture->UnlockRect(0);
  // Right and bottom are exclusive, so this is one pixel. pBits points at the rectangle's own
  // corner, which is why the pixel written above is read at offset 0.
  const RECT corner{63, 31, 64, 32};
  ASSERT_EQ(texture->LockRect(0, &locked, &corner, D3DLOCK_READONLY), S_OK);
  EXPECT_EQ(*static_cast<uint32_t*>(locked.pBits), 0xFF00FF00u);
  texture->UnlockRect(0);
  texture->Release();

  IDirect3DTexture9* target = MakeTexture(D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
  EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "read only";
  target->Release();

  IDirect3DVertexBuffer9* buffer = nullptr;
  device->CreateVertexBuffer(16, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &buffer, nullptr);
  void* bytes = nullptr;
  // Offset 0 with size 0 locks the whole buffer, so byte 15 may be written.
  ASSERT_EQ(buffer->Lock(0, 0, &bytes, 0), S_OK);
  static_cast<uint8_t*>(bytes)[15] = 7;
  buffer->Unlock();
  ASSERT_EQ(buffer->Lock(0, 0, &bytes, D3DLOCK_DISCARD), S_OK);
  EXPECT_EQ(static_cast<uint8_t*>(bytes)[15], 0xCD) << "discarded contents are gone";
  buffer->Unlock();
  // 8 + 9 = 17, one byte more than the buffer's 16.
  EXPECT_EQ(buffer->Lock(8, 9, &bytes, 0), D3DERR_INVALIDCALL) << "past the end";
  buffer->Release();
}

TEST_F(RecordingDevice, OcclusionQueryDeliversTheScriptedCountsAfterThePendingPolls) {
  null_platform::ScriptOcclusionCounts({0, 25});
  // Each issue answers S_FALSE twice before it delivers its count.
  null_platform::SetPendingPolls(2);
  IDirect3DQuery9* query = nullptr;
  ASSERT_EQ(device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), S_OK);
  // 99 is none of the expected counts, so a count that was never written would show.
  DWORD count = 99;
  EXPECT_EQ(query->GetData(&count, 4, D3DGETDATA_FLUSH), D3DERR_INVALIDCALL) << "never issued";
  std::vector<DWORD> counts;
  for (int i = 0; i < 3; ++i) {
    query->Issue(D3DISSUE_BEGIN);
    // A refused poll does not use up a pending one: two S_FALSE answers still follow the end.
    EXPECT_EQ(query->GetData(&count, 4, D3DGETDATA_FLUSH), D3DERR_INVALIDCALL) << "building";
    query->Issue(D3DISSUE_END);
    EXPECT_EQ(query->GetData(&count, 4, D3DGETDATA_FLUSH), S_FALSE);
    EXPECT_EQ(query->GetData(&count, 4, D3DGETDATA_FLUSH), S_FALSE);
    EXPECT_EQ(query->GetData(&count, 4, D3DGETDATA_FLUSH), S_OK);
    counts.push_back(count);
  }
  EXPECT_EQ(counts, (std::vector<DWORD>{0, 25, 1})) << "then the default of 1 pixel";
  query->Release();
}

// The scissor rectangle: the whole back buffer on a new device and after a
// render target is set, recorded by state blocks, logged, and refused turned
// inside out.
TEST_F(RecordingDevice, ScissorRectangleCoversTheTargetUntilSetAndStateBlocksKeepIt) {
  const auto scissor = [this] {
    // Starts at -1, which no check expects, so a getter that writes nothing is noticed.
    RECT rect{-1, -1, -1, -1};
    EXPECT_EQ(device->GetScissorRect(&rect), S_OK);
    return std::vector<int32_t>{rect.left, rect.top, rect.right, rect.bottom};
  };
  EXPECT_EQ(scissor(), (std::vector<int32_t>{0, 0, 1024, 768}));
  EXPECT_EQ(RenderState(D3DRS_SCISSORTESTENABLE), DWORD{FALSE});
  const RECT small{10, 20, 30, 40};
  ASSERT_EQ(device->SetScissorRect(&small), S_OK);
  EXPECT_EQ(scissor(), (std::vector<int32_t>{10, 20, 30, 40}));
  EXPECT_GE(null_platform::FindCall("Device.SetScissorRect({10 20 30 40})"), 0);
  // Each rectangle is inverted along one axis only: left 5 beyond right 4, then top 5 below bottom
  // 4. The rectangle set before must survive both.
  for (const RECT& bad : {RECT{5, 0, 4, 10}, RECT{0, 5, 10, 4}}) {
    EXPECT_EQ(device->SetScissorRect(&bad), D3DERR_INVALIDCALL);
    EXPECT_EQ(scissor(), (std::vector<int32_t>{10, 20, 30, 40}));
  }
  EXPECT_EQ(device->SetScissorRect(nullptr), D3DERR_INVALIDCALL);

  IDirect3DStateBlock9* block = nullptr;
  ASSERT_EQ(device->BeginStateBlock(), S_OK);
  const RECT recorded{1, 2, 3, 4};
  device->SetScissorRect(&recorded);
  ASSERT_EQ(device->EndStateBlock(&block), S_OK);
  EXPECT_EQ(scissor(), (std::vector<int32_t>{10, 20, 30, 40}));  // recorded, not applied
  block->Apply();
  EXPECT_EQ(scissor(), (std::vector<int32_t>{1, 2, 3, 4}));
  // Capture replaces the block's 1, 2, 3, 4 with the current 10, 20, 30, 40. The other rectangle
  // is then set again, so that Apply has something to change.
  device->SetScissorRect(&small);
  block->Capture();
  device->SetScissorRect(&recorded);
  block->Apply();
  EXPECT_EQ(scissor(), (std::vector<int32_t>{10, 20, 30, 40}));
  block->Release();

  IDirect3DTexture9* target = MakeTexture(D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
  IDirect3DSurface9* surface = nullptr;
  target->GetSurfaceLevel(0, &surface);
  // Setting a target discards the rectangle in force and takes the new target's full size, 64 by
  // 32.
  ASSERT_EQ(device->SetRenderTarget(0, surface), S_OK);
  EXPECT_EQ(scissor(), (std::vector<int32_t>{0, 0, 64, 32}));
  surface->Release();
  target->Release();
}

}  // namespace
