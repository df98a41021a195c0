// A state block of the recording device: the states recorded between
// BeginStateBlock and EndStateBlock, with their values.
#pragma once

#include "platform/null/device_state.h"
#include "platform/null/recorded.h"

namespace null_platform {

class NullDevice;

class NullStateBlock final : public Recorded<IDirect3DStateBlock9> {
 public:
  NullStateBlock(NullDevice& device, const StateMask& mask, const DeviceState& state);

  // Both refuse (D3DERR_INVALIDCALL) while the device records a block.
  HRESULT Capture() override;
  HRESULT Apply() override;

 private:
  NullDevice& device_;
  StateMask mask_;
  DeviceState state_;
};

}  // namespace null_platform
