/*
 * Copies the states chosen by a mask, fixed at construction, between the device and the block's
 * own values: Capture reads from the device and Apply writes to it.
 */
#include "platform/null/null_state_block.h"

#include "platform/null/null_device.h"

namespace null_platform {

NullStateBlock::NullStateBlock(NullDevice& device, const StateMask& mask, const DeviceState& state)
    : Recorded({NextName("StateBlock"), &device, true, true}, 1),
      device_(device),
      mask_(mask),
      state_(state) {}

HRESULT NullStateBlock::Capture() {
  CallRecord call(Name(), "Capture");
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (device_.Recording()) return call.Return(D3DERR_INVALIDCALL);
  CopyMasked(mask_, device_.State(), state_);
  return S_OK;
}

HRESULT NullStateBlock::Apply() {
  CallRecord call(Name(), "Apply");
  if (auto injected = call.Injected()) return call.Return(*injected);
  if (device_.Recording()) return call.Return(D3DERR_INVALIDCALL);
  // The states change directly, without passing through the device's setters, so the log shows the
  // Apply alone.
  CopyMasked(mask_, state_, device_.State());
  return S_OK;
}

}  // namespace null_platform
