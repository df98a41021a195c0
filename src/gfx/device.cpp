/*
 * Defines the shared device globals and applies the fixed drawing states through Device, which
 * must already exist.
 */
#include "gfx/device.h"

IDirect3D9* Direct3D = nullptr;
IDirect3DDevice9* Device = nullptr;
D3DPRESENT_PARAMETERS PresentParams{};

HRESULT SetDefaultRenderStates() {
  Device->SetRenderState(D3DRS_DITHERENABLE, FALSE);
  Device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
  Device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  Device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
  // The blend factors keep their new-device ONE and ZERO, so drawing stays opaque until others are
  // set.
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  // Multiplies where a new device takes texture alpha alone: 0.5 by 0.5 gives 0.25.
  Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  Device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  // With lighting off, diffuse above is the vertex's own colour.
  Device->SetRenderState(D3DRS_LIGHTING, FALSE);
  return S_OK;
}
