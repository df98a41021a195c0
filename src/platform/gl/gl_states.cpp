/*
 * Builds the full set of default device states and finds the matrix that belongs to a transform.
 * DefaultStates starts from an all-zero structure and writes just what differs: the table entries,
 * the texture stages, the identity transforms and the values that depend on the back buffer or the
 * depth buffer. The tables pair a state number with its value, and that number is directly the
 * array index. TransformSlot returns a pointer into the structure it is given, so the pointer
 * lives no longer than that structure.
 */
#include "platform/gl/gl_states.h"

namespace occgl {
namespace {

// Direct3D passes float render states as the raw bits in a DWORD, so 1.0f is stored as 0x3F800000
// and not as the integer 1.
constexpr DWORD FloatBits(float value) {
  static_assert(sizeof(float) == sizeof(DWORD));
  return __builtin_bit_cast(DWORD, value);
}

struct StateValue {
  DWORD state;
  DWORD value;
};

// Render states whose default is not zero (D3DRS_ZENABLE depends on the
// automatic depth buffer and is set separately).
constexpr StateValue RenderDefaults[] = {
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_ZWRITEENABLE, TRUE},
    {D3DRS_LASTPIXEL, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {35, 0},                // FOGTABLEMODE: none
    {37, FloatBits(1.0f)},  // FOGEND
    {38, FloatBits(1.0f)},  // FOGDENSITY
    {53, 1},                // STENCILFAIL: keep
    {54, 1},                // STENCILZFAIL: keep
    {55, 1},                // STENCILPASS: keep
    {56, D3DCMP_ALWAYS},    // STENCILFUNC
    {58, 0xFFFFFFFF},       // STENCILMASK
    {59, 0xFFFFFFFF},       // STENCILWRITEMASK
    {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
    {D3DRS_CLIPPING, TRUE},
    {D3DRS_LIGHTING, TRUE},
    {D3DRS_COLORVERTEX, TRUE},
    {142, TRUE},              // LOCALVIEWER
    {145, 1},                 // DIFFUSEMATERIALSOURCE: vertex diffuse
    {146, 2},                 // SPECULARMATERIALSOURCE: vertex specular
    {154, FloatBits(1.0f)},   // POINTSIZE
    {155, FloatBits(1.0f)},   // POINTSIZE_MIN
    {161, TRUE},              // MULTISAMPLEANTIALIAS
    {162, 0xFFFFFFFF},        // MULTISAMPLEMASK
    {166, FloatBits(64.0f)},  // POINTSIZE_MAX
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

// Sampler states left out of this table keep zero from the cleared structure, such as the mip
// filter, where zero means no mipmapping.
constexpr StateValue SamplerDefaults[] = {
    {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
    {D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP}, {D3DSAMP_MAGFILTER, D3DTEXF_POINT},
    {D3DSAMP_MINFILTER, D3DTEXF_POINT},   {D3DSAMP_MAXANISOTROPY, 1},
};

constexpr D3DMATRIX Identity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};

void SetStageDefaults(DWORD stage, DWORD* states) {
  // Stage 0 multiplies texture and current colour and takes alpha from the texture. Later stages
  // start disabled, and a disabled colour operation ends the stage chain.
  const bool first = stage == 0;
  states[D3DTSS_COLOROP] = first ? D3DTOP_MODULATE : D3DTOP_DISABLE;
  states[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
  states[D3DTSS_COLORARG2] = D3DTA_CURRENT;
  states[D3DTSS_ALPHAOP] = first ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
  states[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
  states[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
  // Each stage starts with the texture coordinate set of its own number, so stage 2 reads set 2.
  states[D3DTSS_TEXCOORDINDEX] = stage;
  states[D3DTSS_COLORARG0] = D3DTA_CURRENT;
  states[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
  states[D3DTSS_RESULTARG] = D3DTA_CURRENT;
}

}  // namespace

DeviceStates DefaultStates(bool autoDepthStencil, UINT width, UINT height) {
  // The braces zero everything, which is what leaves the textures, stream and indices null and the
  // material zero.
  DeviceStates states{};
  // The state number indexes the array unchecked, so D3DRS_COUNT must be above the largest number
  // in the table, 209.
  for (const StateValue& entry : RenderDefaults) states.render[entry.state] = entry.value;
  states.render[D3DRS_ZENABLE] = autoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
  for (DWORD stage = 0; stage < D3DTEXTURESTAGES; ++stage)
    SetStageDefaults(stage, states.stage[stage]);
  // Each row decays to a pointer into states, so the writes below land in the result and not in a
  // copy.
  for (DWORD* sampler : states.sampler) {
    for (const StateValue& entry : SamplerDefaults) sampler[entry.state] = entry.value;
  }
  states.world = states.view = states.projection = Identity;
  states.viewport = D3DVIEWPORT9{0, 0, width, height, 0.0f, 1.0f};
  // Right and bottom are exclusive, so a 640 x 480 back buffer gives 0, 0, 640, 480.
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
      // Callers must test for null before they read or write through the result.
      return nullptr;
  }
}

const D3DMATRIX* TransformSlot(const DeviceStates& states, D3DTRANSFORMSTATETYPE transform) {
  // Casting const away is sound here because the other overload only takes an address, and the
  // result is const again.
  return TransformSlot(const_cast<DeviceStates&>(states), transform);
}

}  // namespace occgl
