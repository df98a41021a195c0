// CreateDrawResources: the quad buffer and the two state blocks, both
// recording the font's state list. DrawString captures the caller's values
// into one and applies the other.
#include <cassert>

#include "text/texture_font.h"

namespace {

// 300 vertices of a full batch, with room to spare.
constexpr UINT QuadBufferBytes = 9600;

struct RenderStateValue {
  D3DRENDERSTATETYPE State;
  DWORD Value;
};

struct StageStateValue {
  DWORD Stage;
  D3DTEXTURESTAGESTATETYPE State;
  DWORD Value;
};

struct SamplerStateValue {
  D3DSAMPLERSTATETYPE State;
  DWORD Value;
};

// Every pixel takes the vertex colour, its alpha the vertex alpha times the
// atlas alpha; nearly transparent pixels are dropped and the rest blended
// over the target; no fog, stencil or user clip planes.
constexpr RenderStateValue BlendStates[] = {
    {D3DRS_ALPHABLENDENABLE, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_ALPHATESTENABLE, TRUE},
    {D3DRS_ALPHAREF, 8},
    {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_STENCILENABLE, FALSE},
    {D3DRS_CLIPPING, TRUE},
    {D3DRS_CLIPPLANEENABLE, FALSE},
    {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
    {D3DRS_FOGENABLE, FALSE},
    {D3DRS_COLORWRITEENABLE, 0x0F},
};

constexpr StageStateValue StageStates[] = {
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE}, {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE}, {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_TEXCOORDINDEX, 0},         {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},  {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};

constexpr SamplerStateValue SamplerStates[] = {
    {D3DSAMP_MINFILTER, D3DTEXF_POINT},
    {D3DSAMP_MAGFILTER, D3DTEXF_POINT},
    {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
};

// The font's state list, in its fixed order; inside BeginStateBlock and
// EndStateBlock the device records instead of setting.
void SetFontStates(const TextureFont& font) {
  IDirect3DDevice9* device = font.BoundDevice;
  device->SetTexture(0, font.AtlasTexture);
  device->SetRenderState(D3DRS_ZENABLE, (font.StyleFlags & StyleDepthTest) ? TRUE : FALSE);
  for (const RenderStateValue& s : BlendStates) device->SetRenderState(s.State, s.Value);
  for (const StageStateValue& s : StageStates)
    device->SetTextureStageState(s.Stage, s.State, s.Value);
  for (const SamplerStateValue& s : SamplerStates) device->SetSamplerState(0, s.State, s.Value);
}

void RecordFontStates(const TextureFont& font, IDirect3DStateBlock9** block) {
  font.BoundDevice->BeginStateBlock();
  SetFontStates(font);
  font.BoundDevice->EndStateBlock(block);
}

}  // namespace

HRESULT TextureFont::CreateDrawResources() {
  assert(!QuadBuffer && !CallerStates && !FontStates && "draw resources released before a rebuild");
  const HRESULT result =
      BoundDevice->CreateVertexBuffer(QuadBufferBytes, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, 0,
                                      D3DPOOL_DEFAULT, &QuadBuffer, nullptr);
  if (FAILED(result)) return result;
  RecordFontStates(*this, &CallerStates);
  RecordFontStates(*this, &FontStates);
  return S_OK;
}
