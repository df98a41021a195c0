// The shadow states: Direct3D 9's defaults, state blocks, and lighting.
#include "device_fixture.h"
#include "platform/gl/gl_diagnostics.h"

namespace {

using StateTest = GlDeviceTest;

enum class Kind { Render, Stage, Sampler };

// For a render state the index is ignored. The state block test leaves value at 0, since Read uses
// just the first three fields.
struct DefaultCase {
  Kind kind;
  DWORD index;  // stage or sampler
  DWORD state;
  DWORD value;
};

DWORD Read(IDirect3DDevice9* device, const DefaultCase& c) {
  // The getters' results are not checked. If a call fails without writing, this filler comes back,
  // and as it equals no expected value in this file the comparison fails instead of passing by
  // chance.
  DWORD value = 0xDEADBEEF;
  if (c.kind == Kind::Render) device->GetRenderState(D3DRENDERSTATETYPE(c.state), &value);
  if (c.kind == Kind::Stage)
    device->GetTextureStageState(c.index, D3DTEXTURESTAGESTATETYPE(c.state), &value);
  if (c.kind == Kind::Sampler)
    device->GetSamplerState(c.index, D3DSAMPLERSTATETYPE(c.state), &value);
  return value;
}

TEST_F(StateTest, NewDeviceHoldsDirect3DDefaults) {
  device_->SetRenderState(D3DRS_LIGHTING, TRUE);  // the fixture turned it off
  const DefaultCase cases[] = {
      {Kind::Render, 0, D3DRS_ZENABLE, D3DZB_TRUE},  // with an automatic depth buffer
      {Kind::Render, 0, D3DRS_ZWRITEENABLE, TRUE},
      {Kind::Render, 0, D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
      {Kind::Render, 0, D3DRS_CULLMODE, D3DCULL_CCW},
      {Kind::Render, 0, D3DRS_SRCBLEND, D3DBLEND_ONE},
      {Kind::Render, 0, D3DRS_DESTBLEND, D3DBLEND_ZERO},
      {Kind::Render, 0, D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
      {Kind::Render, 0, D3DRS_ALPHABLENDENABLE, FALSE},
      {Kind::Render, 0, D3DRS_LIGHTING, TRUE},
      {Kind::Render, 0, D3DRS_COLORWRITEENABLE, 0xF},
      {Kind::Render, 0, D3DRS_CLIPPING, TRUE},
      {Kind::Render, 0, D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
      {Kind::Stage, 0, D3DTSS_COLOROP, D3DTOP_MODULATE},
      {Kind::Stage, 0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
      {Kind::Stage, 0, D3DTSS_COLORARG2, D3DTA_CURRENT},
      {Kind::Stage, 1, D3DTSS_COLOROP, D3DTOP_DISABLE},
      {Kind::Stage, 3, D3DTSS_TEXCOORDINDEX, 3},
      {Kind::Sampler, 0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP},
      {Kind::Sampler, 0, D3DSAMP_MAGFILTER, D3DTEXF_POINT},
      {Kind::Sampler, 5, D3DSAMP_MIPFILTER, D3DTEXF_NONE},
      {Kind::Sampler, 0, D3DSAMP_MAXANISOTROPY, 1},
  };
  for (const DefaultCase& c : cases) EXPECT_EQ(Read(device_, c), c.value) << "state " << c.state;
  // Starting from zeros makes _11 == 1 the telling check: it holds only if GetTransform wrote the
  // matrix. A zero _41 alone would pass on an untouched one.
  D3DMATRIX view{};
  device_->GetTransform(D3DTS_VIEW, &view);
  EXPECT_EQ(view._11, 1.0f);
  EXPECT_EQ(view._41, 0.0f);
}

// Recording changes nothing on the device; Capture takes the current values
// of exactly the recorded states; Apply sets those and leaves the rest.
TEST_F(StateTest, StateBlockRecordsCapturesAndApplies) {
  IDirect3DTexture9* texture = nullptr;
  device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr);
  // Counted while the texture lives, so the later checks are relative to it: one more once the
  // block exists, and the same number again when the block remains but the texture is gone.
  const int withTexture = GlLiveObjectCount();
  ASSERT_EQ(device_->BeginStateBlock(), S_OK);
  // A second Begin is refused while a recording is open, yet the first recording goes on: the sets
  // below still land in its block.
  EXPECT_EQ(device_->BeginStateBlock(), D3DERR_INVALIDCALL);
  // The sets cover each kind of state a block holds here: render, sampler, stage and texture.
  // D3DRS_ZFUNC is left out, and the last Apply relies on that.
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device_->SetTexture(0, texture);
  IDirect3DStateBlock9* block = nullptr;
  ASSERT_EQ(device_->EndStateBlock(&block), S_OK);
  // Recording did not bind the texture to the device, so after this Release the block's reference
  // is what keeps it alive.
  texture->Release();  // the block keeps it
  EXPECT_EQ(GlLiveObjectCount(), withTexture + 1);

  // These serve as addresses for Read; each expected value stands in the check itself, because it
  // changes from step to step.
  const DefaultCase blend{Kind::Render, 0, D3DRS_ALPHABLENDENABLE, 0};
  const DefaultCase source{Kind::Render, 0, D3DRS_SRCBLEND, 0};
  const DefaultCase minFilter{Kind::Sampler, 0, D3DSAMP_MINFILTER, 0};
  const DefaultCase argument{Kind::Stage, 0, D3DTSS_COLORARG2, 0};
  const DefaultCase depth{Kind::Render, 0, D3DRS_ZFUNC, 0};
  EXPECT_EQ(Read(device_, blend), DWORD(FALSE));  // recorded, not applied
  // Point filtering is the default, so the linear filter set during the recording has not reached
  // the device.
  EXPECT_EQ(Read(device_, minFilter), DWORD(D3DTEXF_POINT));

  // This also binds the texture to stage 0, so from here the device uses it as well as the block.
  ASSERT_EQ(block->Apply(), S_OK);
  EXPECT_EQ(Read(device_, blend), DWORD(TRUE));
  EXPECT_EQ(Read(device_, source), DWORD(D3DBLEND_SRCALPHA));
  EXPECT_EQ(Read(device_, minFilter), DWORD(D3DTEXF_LINEAR));
  EXPECT_EQ(Read(device_, argument), DWORD(D3DTA_DIFFUSE));

  // The device is moved away from the recorded values, so that Capture has something new to take.
  // Unbinding the texture matters too: were it still bound, Capture would take it again and the
  // count below would not drop.
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_NONE);
  device_->SetTexture(0, nullptr);
  ASSERT_EQ(block->Capture(), S_OK);
  EXPECT_EQ(GlLiveObjectCount(), withTexture - 1 + 1);  // the captured null released the texture
  // Each value now differs from the captured one, so the checks after Apply can pass only if Apply
  // wrote it: blending goes TRUE here and must come back FALSE.
  device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
  ASSERT_EQ(block->Apply(), S_OK);
  EXPECT_EQ(Read(device_, blend), DWORD(FALSE));
  EXPECT_EQ(Read(device_, minFilter), DWORD(D3DTEXF_NONE));
  EXPECT_EQ(Read(device_, depth), DWORD(D3DCMP_LESS));  // not recorded: left alone

  // While a recording is open, an existing block can be neither captured nor applied.
  ASSERT_EQ(device_->BeginStateBlock(), S_OK);
  EXPECT_EQ(block->Capture(), D3DERR_INVALIDCALL);
  EXPECT_EQ(block->Apply(), D3DERR_INVALIDCALL);
  // A recording with no states in it still ends in a block, which has to be released like the
  // other.
  IDirect3DStateBlock9* empty = nullptr;
  ASSERT_EQ(device_->EndStateBlock(&empty), S_OK);
  IDirect3DStateBlock9* none = nullptr;
  // No recording is open any more, so End fails and leaves the pointer null.
  EXPECT_EQ(device_->EndStateBlock(&none), D3DERR_INVALIDCALL);
  EXPECT_EQ(none, nullptr);
  block->Release();
  empty->Release();
}

// With lighting on and no lights: material ambient times D3DRS_AMBIENT plus
// emissive, whatever the vertex colour.
TEST_F(StateTest, LightingGivesAmbientAndEmissive) {
  device_->SetRenderState(D3DRS_LIGHTING, TRUE);
  device_->SetRenderState(D3DRS_AMBIENT, 0xFF808080);
  D3DMATERIAL9 material{};
  material.Ambient = {1.0f, 0.0f, 0.5f, 1.0f};
  material.Emissive = {0.0f, 0.25f, 0.0f, 0.0f};
  // With lighting on, Direct3D takes the output alpha from the material's diffuse alpha, which the
  // zeroed material would leave at 0. The checks below look at the colour channels alone.
  material.Diffuse.a = 1.0f;
  device_->SetMaterial(&material);
  // The quad fills clip space, so pixel 0 is covered. Its white is a diffuse colour, which has no
  // effect without a light; if it leaked through, the channels would read 255.
  ASSERT_EQ(Draw(ClipFvf, ClipQuad(-1, -1, 1, 1, 0.5f, 0xFFFFFFFF)), S_OK);
  const uint32_t pixel = ReadBackBuffer()[0];
  // Ambient 0x80 is 128/255, about 0.502. Red is 1.0 * 0.502, giving 128; green is 0 + 0.25,
  // giving 63.75; blue is 0.5 * 0.502, giving 64. The tolerance of 1 allows for rounding.
  EXPECT_NEAR(int(pixel >> 16 & 0xFF), 128, 1);
  EXPECT_NEAR(int(pixel >> 8 & 0xFF), 64, 1);
  EXPECT_NEAR(int(pixel & 0xFF), 64, 1);
}

}  // namespace
