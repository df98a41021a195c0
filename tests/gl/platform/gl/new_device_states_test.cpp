// Every state of the OpenGL device at Direct3D 9's value for a new device,
// as the recording device's tests check it of that device.
#include "new_device_states.h"
#include "device_fixture.h"

namespace {

using NewDeviceStatesTest = GlDeviceTest;

// On the new device (but for the lighting the fixture turned off) and after
// a reset without a depth buffer.
TEST_F(NewDeviceStatesTest, StartsAndResetsWithEveryStateAtItsNewDeviceValue) {
  device_->SetRenderState(D3DRS_LIGHTING, TRUE);
  ExpectNewDeviceStates(device_, true);
  device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device_->SetTextureStageState(2, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device_->SetSamplerState(4, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
  params_.EnableAutoDepthStencil = FALSE;
  ASSERT_EQ(device_->Reset(&params_), S_OK) << FailureText();
  ExpectNewDeviceStates(device_, false);
}

}  // namespace
