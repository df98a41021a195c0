/*
 * Builds the state a new device starts with and copies chosen parts of one state into another.
 * DefaultState fills a whole DeviceState from the tables of defaults, while CopyMasked moves only
 * what a StateMask marks, through CopyBits for the arrays and plain tests for the single values.
 */
#include "platform/null/device_state.h"

#include "gfx/device_defaults.h"

namespace null_platform {
namespace {

D3DMATRIX Identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

template <size_t N, class T>
void CopyBits(const std::bitset<N>& bits, const T& from, T& to) {
  // Entries whose bit is clear keep their old value in the target. Both arrays need at least N
  // entries.
  for (size_t i = 0; i < N; ++i) {
    if (bits[i]) to[i] = from[i];
  }
}

}  // namespace

DeviceState DefaultState(bool autoDepthStencil, UINT width, UINT height) {
  DeviceState state;
  for (DWORD s = 0; s < D3DRS_COUNT; ++s)
    state.render[s] = NewDeviceRenderState(s, autoDepthStencil);
  for (DWORD stage = 0; stage < D3DTEXTURESTAGES; ++stage) {
    for (DWORD s = 0; s < D3DTSS_COUNT; ++s) state.stage[stage][s] = NewDeviceStageState(stage, s);
  }
  for (auto& sampler : state.sampler) {
    for (DWORD s = 0; s < D3DSAMP_COUNT; ++s) sampler[s] = NewDeviceSamplerState(s);
  }
  state.transform.fill(Identity());
  // The viewport covers the whole target with depth from 0 to 1; for 640 by 480 the scissor
  // rectangle runs from 0, 0 to 640, 480.
  state.viewport = {0, 0, width, height, 0.0f, 1.0f};
  state.scissor = {0, 0, int32_t(width), int32_t(height)};
  return state;
}

void CopyMasked(const StateMask& mask, const DeviceState& from, DeviceState& to) {
  CopyBits(mask.render, from.render, to.render);
  for (DWORD stage = 0; stage < D3DTEXTURESTAGES; ++stage) {
    // Each stage has its own set of bits, so one state can be copied for one stage and left alone
    // in the others.
    CopyBits(mask.stage[stage], from.stage[stage], to.stage[stage]);
  }
  for (DWORD sampler = 0; sampler < D3DSAMPLERS; ++sampler) {
    CopyBits(mask.sampler[sampler], from.sampler[sampler], to.sampler[sampler]);
  }
  CopyBits(mask.texture, from.texture, to.texture);
  CopyBits(mask.transform, from.transform, to.transform);
  CopyBits(mask.stream, from.stream, to.stream);
  if (mask.viewport) to.viewport = from.viewport;
  if (mask.scissor) to.scissor = from.scissor;
  if (mask.material) to.material = from.material;
  if (mask.fvf) to.fvf = from.fvf;
  if (mask.indices) to.indices = from.indices;
  if (mask.pixelShader) to.pixelShader = from.pixelShader;
}

}  // namespace null_platform
