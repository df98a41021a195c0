/*
 * Builds the state values a device starts with and maps a transform type to the matrix that holds
 * it.
 */
#include "platform/gl/gl_states.h"

#include "gfx/device_defaults.h"

namespace occgl {
namespace {

constexpr D3DMATRIX Identity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};

}  // namespace

DeviceStates DefaultStates(bool autoDepthStencil, UINT width, UINT height) {
  // Zeroing leaves textures, stream and indices null and the material and vertex format zero; the
  // code below fills in the rest.
  DeviceStates states{};
  for (DWORD state = 0; state < D3DRS_COUNT; ++state)
    states.render[state] = NewDeviceRenderState(state, autoDepthStencil);
  for (DWORD stage = 0; stage < D3DTEXTURESTAGES; ++stage) {
    for (DWORD state = 0; state < D3DTSS_COUNT; ++state)
      states.stage[stage][state] = NewDeviceStageState(stage, state);
  }
  for (DWORD* sampler : states.sampler) {
    for (DWORD state = 0; state < D3DSAMP_COUNT; ++state)
      sampler[state] = NewDeviceSamplerState(state);
  }
  states.world = states.view = states.projection = Identity;
  states.viewport = D3DVIEWPORT9{0, 0, width, height, 0.0f, 1.0f};
  // A RECT holds edges, not a size: 800 by 600 gives right 800 and bottom 600.
  states.scissor = RECT{0, 0, int32_t(width), int32_t(height)};
  return states;
}

D3DMATRIX* TransformSlot(DeviceStates& states, D3DTRANSFORMSTATETYPE transform) {
  switch (transform) {
    case D3DTS_WORLD:
      return &states.world;
    case D3DTS_VIEW:
      return &states.view;
    case D3DTS_PROJECTION:
      return &states.projection;
    default:
      return nullptr;
  }
}

const D3DMATRIX* TransformSlot(const DeviceStates& states, D3DTRANSFORMSTATETYPE transform) {
  // The cast selects the overload above; without it this function would call itself forever.
  // Nothing is written, and the result is const again.
  return TransformSlot(const_cast<DeviceStates&>(states), transform);
}

}  // namespace occgl
