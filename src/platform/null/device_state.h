// The state values a device remembers, their Direct3D 9 defaults, and the
// masks with which state blocks record a part of them.
#pragma once

#include <array>
#include <bitset>

#include "gfx/d3d9.h"

namespace null_platform {

constexpr UINT StreamCount = 16;
// D3DTS_WORLD and the world matrices after it end below this.
constexpr DWORD TransformCount = 512;

struct StreamSource {
  IDirect3DVertexBuffer9* buffer = nullptr;
  UINT offset = 0;
  UINT stride = 0;
};

// Bound objects are remembered by address only; the device holds no
// reference on them and never reads through them.
struct DeviceState {
  std::array<DWORD, D3DRS_COUNT> render{};
  std::array<std::array<DWORD, D3DTSS_COUNT>, D3DTEXTURESTAGES> stage{};
  std::array<std::array<DWORD, D3DSAMP_COUNT>, D3DSAMPLERS> sampler{};
  std::array<IDirect3DTexture9*, D3DSAMPLERS> texture{};
  std::array<D3DMATRIX, TransformCount> transform{};
  D3DVIEWPORT9 viewport{};
  RECT scissor{};
  D3DMATERIAL9 material{};
  DWORD fvf = 0;
  std::array<StreamSource, StreamCount> stream{};
  IDirect3DIndexBuffer9* indices = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
};

// Which values a state block recorded.
struct StateMask {
  std::bitset<D3DRS_COUNT> render;
  std::array<std::bitset<D3DTSS_COUNT>, D3DTEXTURESTAGES> stage;
  std::array<std::bitset<D3DSAMP_COUNT>, D3DSAMPLERS> sampler;
  std::bitset<D3DSAMPLERS> texture;
  std::bitset<TransformCount> transform;
  bool viewport = false;
  bool scissor = false;
  bool material = false;
  bool fvf = false;
  std::bitset<StreamCount> stream;
  bool indices = false;
  bool pixelShader = false;
};

// A new or reset device: every state at its Direct3D 9 default (z-buffering
// on only with an automatic depth buffer), identity transforms, nothing
// bound, the viewport and the scissor rectangle covering the back buffer.
DeviceState DefaultState(bool autoDepthStencil, UINT width, UINT height);

// Copies the masked values from one state to the other.
void CopyMasked(const StateMask& mask, const DeviceState& from, DeviceState& to);

}  // namespace null_platform
