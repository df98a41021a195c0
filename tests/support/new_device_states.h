// The check both devices' tests run on a new or just reset device, which
// holds the two equal: every render, texture stage and sampler state at
// Direct3D 9's value for a new device.
#pragma once

#include <gtest/gtest.h>

#include "gfx/d3d9.h"
#include "gfx/device_defaults.h"

// Direct3D's documented values of the states beside the ones the system
// uses, which a device's table easily leaves at 0: the counter-clockwise
// stencil operations keep and their test always passes; the further render
// targets write every channel.
inline void ExpectDocumentedCounterClockwiseAndTargetStates(IDirect3DDevice9* device) {
  const StateValue documented[] = {{186, 1},   {187, 1},   {188, 1},  {189, D3DCMP_ALWAYS},
                                   {190, 0xF}, {191, 0xF}, {192, 0xF}};
  for (const StateValue& entry : documented) {
    DWORD value = 0;
    device->GetRenderState(D3DRENDERSTATETYPE(entry.state), &value);
    EXPECT_EQ(value, entry.value) << "render state " << entry.state;
  }
}

inline void ExpectNewDeviceStates(IDirect3DDevice9* device, bool autoDepthStencil) {
  ExpectDocumentedCounterClockwiseAndTargetStates(device);
  DWORD value = 0;
  for (DWORD state = 0; state < D3DRS_COUNT; ++state) {
    ASSERT_EQ(device->GetRenderState(D3DRENDERSTATETYPE(state), &value), S_OK);
    EXPECT_EQ(value, NewDeviceRenderState(state, autoDepthStencil)) << "render state " << state;
  }
  for (DWORD stage = 0; stage < D3DTEXTURESTAGES; ++stage) {
    for (DWORD state = 0; state < D3DTSS_COUNT; ++state) {
      ASSERT_EQ(device->GetTextureStageState(stage, D3DTEXTURESTAGESTATETYPE(state), &value), S_OK);
      EXPECT_EQ(value, NewDeviceStageState(stage, state))
          << "stage " << stage << " state " << state;
    }
  }
  for (DWORD sampler = 0; sampler < D3DSAMPLERS; ++sampler) {
    for (DWORD state = 0; state < D3DSAMP_COUNT; ++state) {
      ASSERT_EQ(device->GetSamplerState(sampler, D3DSAMPLERSTATETYPE(state), &value), S_OK);
      EXPECT_EQ(value, NewDeviceSamplerState(state)) << "sampler " << sampler << " state " << state;
    }
  }
}
