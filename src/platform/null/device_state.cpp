/*
 * Builds the state of a fresh device and copies chosen parts of one state into another.
 * DefaultState starts from a zeroed DeviceState and passes its arrays to the Set...Defaults
 * helpers, which write mostly the values that differ from zero. CopyMasked walks a StateMask
 * beside two states and moves just the marked values. Neither keeps anything between calls.
 */
#include "platform/null/device_state.h"

#include <bit>

namespace null_platform {
namespace {

// These index the render array directly. std::array's operator[] checks no bounds, so each D3DRS_
// value has to stay below D3DRS_COUNT.
constexpr DWORD D3DRS_FOGEND = 37, D3DRS_FOGDENSITY = 38;
constexpr DWORD D3DRS_STENCILFAIL = 53, D3DRS_STENCILZFAIL = 54, D3DRS_STENCILPASS = 55;
constexpr DWORD D3DRS_STENCILFUNC = 56, D3DRS_STENCILMASK = 58, D3DRS_STENCILWRITEMASK = 59;
constexpr DWORD D3DRS_LOCALVIEWER = 142, D3DRS_DIFFUSEMATERIALSOURCE = 145;
constexpr DWORD D3DRS_SPECULARMATERIALSOURCE = 146, D3DRS_POINTSIZE = 154;
constexpr DWORD D3DRS_POINTSIZE_MIN = 155, D3DRS_MULTISAMPLEANTIALIAS = 161;
constexpr DWORD D3DRS_MULTISAMPLEMASK = 162, D3DRS_POINTSIZE_MAX = 166, D3DRS_BLENDFACTOR = 193;
constexpr DWORD D3DRS_SRCBLENDALPHA = 207, D3DRS_DESTBLENDALPHA = 208, D3DRS_BLENDOPALPHA = 209;
constexpr DWORD D3DSTENCILOP_KEEP = 1, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2;

// Render states are DWORDs, so a float state holds the float's bit pattern: 1.0f is stored as
// 0x3F800000, where a plain conversion would store 1.
DWORD FloatBits(float value) { return std::bit_cast<DWORD>(value); }

// States not set here default to 0.
void SetRenderDefaults(std::array<DWORD, D3DRS_COUNT>& rs, bool autoDepthStencil) {
  // The one render default that depends on how the device was made.
  rs[D3DRS_ZENABLE] = autoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
  rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
  rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  rs[D3DRS_ZWRITEENABLE] = TRUE;
  rs[D3DRS_LASTPIXEL] = TRUE;
  rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_FOGEND] = FloatBits(1.0f);
  rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
  rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
  rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
  rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
  rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_STENCILMASK] = 0xFFFFFFFF;
  rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
  rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
  rs[D3DRS_CLIPPING] = TRUE;
  rs[D3DRS_LIGHTING] = TRUE;
  rs[D3DRS_COLORVERTEX] = TRUE;
  rs[D3DRS_LOCALVIEWER] = TRUE;
  rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
  rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
  rs[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
  rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
  rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
  rs[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
  rs[D3DRS_COLORWRITEENABLE] = 0x0000000F;
  rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
  rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
  rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
  rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;
}

void SetStageDefaults(std::array<DWORD, D3DTSS_COUNT>& ts, DWORD stage) {
  ts.fill(0);  // the bump-mapping and constant states
  // Just stage 0 starts enabled. Texture blending stops at the first stage whose colour operation
  // is D3DTOP_DISABLE, so the later stages have no effect until they are set.
  ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
  ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
  ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
  ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
  ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
  ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
  // Each stage starts on the texture coordinate set of its own number, stage 2 on set 2.
  ts[D3DTSS_TEXCOORDINDEX] = stage;
  ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
  ts[D3DTSS_COLORARG0] = D3DTA_CURRENT;
  ts[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
  ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
}

// Unlike SetStageDefaults this does not clear the array first. The sampler states not named here
// are 0 because DeviceState zeroes them.
void SetSamplerDefaults(std::array<DWORD, D3DSAMP_COUNT>& ss) {
  ss[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
  ss[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
  ss[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
  ss[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
  ss[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
  ss[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
  ss[D3DSAMP_MAXANISOTROPY] = 1;
}

D3DMATRIX Identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

// N comes from the mask, so the loop covers the mask's bits and both containers need at least N
// elements. An element whose bit is clear keeps its old value in to: with bits 0 and 2 set, to[1]
// stays as it was.
template <size_t N, class T>
void CopyBits(const std::bitset<N>& bits, const T& from, T& to) {
  for (size_t i = 0; i < N; ++i) {
    if (bits[i]) to[i] = from[i];
  }
}

}  // namespace

DeviceState DefaultState(bool autoDepthStencil, UINT width, UINT height) {
  DeviceState state;
  SetRenderDefaults(state.render, autoDepthStencil);
  for (DWORD stage = 0; stage < D3DTEXTURESTAGES; ++stage) {
    SetStageDefaults(state.stage[stage], stage);
  }
  for (auto& sampler : state.sampler) SetSamplerDefaults(sampler);
  // A zeroed matrix would collapse every vertex to the origin, so each of the slots gets the
  // identity, used or not.
  state.transform.fill(Identity());
  state.viewport = {0, 0, width, height, 0.0f, 1.0f};
  // RECT holds signed values, and a braced list refuses the implicit narrowing from UINT, hence
  // the casts.
  state.scissor = {0, 0, int32_t(width), int32_t(height)};
  return state;
}

// Each field of DeviceState has its mask and its line here. A field added to the state needs both,
// or state blocks would silently leave it out.
void CopyMasked(const StateMask& mask, const DeviceState& from, DeviceState& to) {
  CopyBits(mask.render, from.render, to.render);
  for (DWORD stage = 0; stage < D3DTEXTURESTAGES; ++stage) {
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
