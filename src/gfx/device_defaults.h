// Direct3D 9's state values on a new device, to which Reset returns it too.
// Every device starts from these; the program then sets its own
// (SetDefaultRenderStates).
#pragma once

#include <bit>

#include "gfx/d3d9.h"

// A float state's value: the float's bits in the DWORD.
constexpr DWORD FloatState(float value) { return std::bit_cast<DWORD>(value); }

struct StateValue {
  DWORD state;
  DWORD value;
};

// The render states whose value on a new device is not 0, but for
// D3DRS_ZENABLE (see NewDeviceRenderState). States the system does not name
// go by their numbers.
inline constexpr StateValue NewDeviceRenderStates[] = {
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_ZWRITEENABLE, TRUE},
    {D3DRS_LASTPIXEL, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {37, FloatState(1.0f)},  // FOGEND
    {38, FloatState(1.0f)},  // FOGDENSITY
    {53, 1},                 // STENCILFAIL: keep
    {54, 1},                 // STENCILZFAIL: keep
    {55, 1},                 // STENCILPASS: keep
    {56, D3DCMP_ALWAYS},     // STENCILFUNC
    {58, 0xFFFFFFFF},        // STENCILMASK
    {59, 0xFFFFFFFF},        // STENCILWRITEMASK
    {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
    {D3DRS_CLIPPING, TRUE},
    {D3DRS_LIGHTING, TRUE},
    {D3DRS_COLORVERTEX, TRUE},
    {142, TRUE},               // LOCALVIEWER
    {145, 1},                  // DIFFUSEMATERIALSOURCE: vertex diffuse
    {146, 2},                  // SPECULARMATERIALSOURCE: vertex specular
    {154, FloatState(1.0f)},   // POINTSIZE
    {155, FloatState(1.0f)},   // POINTSIZE_MIN
    {161, TRUE},               // MULTISAMPLEANTIALIAS
    {162, 0xFFFFFFFF},         // MULTISAMPLEMASK
    {166, FloatState(64.0f)},  // POINTSIZE_MAX
    {D3DRS_COLORWRITEENABLE, 0x0F},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {186, 1},               // CCW_STENCILFAIL: keep
    {187, 1},               // CCW_STENCILZFAIL: keep
    {188, 1},               // CCW_STENCILPASS: keep
    {189, D3DCMP_ALWAYS},   // CCW_STENCILFUNC
    {190, 0x0F},            // COLORWRITEENABLE1
    {191, 0x0F},            // COLORWRITEENABLE2
    {192, 0x0F},            // COLORWRITEENABLE3
    {193, 0xFFFFFFFF},      // BLENDFACTOR
    {207, D3DBLEND_ONE},    // SRCBLENDALPHA
    {208, D3DBLEND_ZERO},   // DESTBLENDALPHA
    {209, D3DBLENDOP_ADD},  // BLENDOPALPHA
};

// The sampler states whose value on a new device is not 0, the same on
// every sampler: wrapping, point filtering, no mipmapping.
inline constexpr StateValue NewDeviceSamplerStates[] = {
    {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
    {D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP}, {D3DSAMP_MAGFILTER, D3DTEXF_POINT},
    {D3DSAMP_MINFILTER, D3DTEXF_POINT},   {D3DSAMP_MAXANISOTROPY, 1},
};

// The value a table gives the state, 0 for one it does not list.
template <size_t Count>
constexpr DWORD ValueIn(const StateValue (&table)[Count], DWORD state) {
  for (const StateValue& entry : table) {
    if (entry.state == state) return entry.value;
  }
  return 0;
}

// D3DRS_ZENABLE is D3DZB_TRUE only on a device with an automatic depth buffer.
constexpr DWORD NewDeviceRenderState(DWORD state, bool autoDepthStencil) {
  if (state == D3DRS_ZENABLE) return autoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
  return ValueIn(NewDeviceRenderStates, state);
}

constexpr DWORD NewDeviceSamplerState(DWORD state) {
  return ValueIn(NewDeviceSamplerStates, state);
}

// Stage 0 modulates the texture by the diffuse colour and takes the
// texture's alpha; the stages above it are off; each stage reads the
// texture coordinates of its own number. The bump-mapping and constant
// states and D3DTSS_TEXTURETRANSFORMFLAGS are 0.
constexpr DWORD NewDeviceStageState(DWORD stage, DWORD state) {
  const bool first = stage == 0;
  switch (state) {
    case D3DTSS_COLOROP:
      return first ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    case D3DTSS_ALPHAOP:
      return first ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    case D3DTSS_COLORARG1:
    case D3DTSS_ALPHAARG1:
      return D3DTA_TEXTURE;
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG2:
    case D3DTSS_COLORARG0:
    case D3DTSS_ALPHAARG0:
    case D3DTSS_RESULTARG:
      return D3DTA_CURRENT;
    case D3DTSS_TEXCOORDINDEX:
      return stage;
    default:
      return 0;
  }
}
