#include "gfx/device.h"

#include <cassert>

#include "app/window.h"
#include "gfx/release.h"
#include "occlusion/occlusion.h"
#include "occlusion/visibility_strategy.h"
#include "panel/debug_panel.h"
#include "render/view_modes.h"
#include "scene/scene.h"
#include "text/texture_font.h"

IDirect3D9* Direct3D = nullptr;
IDirect3DDevice9* Device = nullptr;
D3DPRESENT_PARAMETERS PresentParams{};
DisplaySettingsRecord DisplaySettings{false, false};

namespace {

void SetPresentParams() {
  PresentParams = {};
  PresentParams.BackBufferWidth = 1024;
  PresentParams.BackBufferHeight = 768;
  PresentParams.BackBufferFormat = D3DFMT_UNKNOWN;
  PresentParams.BackBufferCount = 0;
  PresentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
  PresentParams.MultiSampleQuality = 0;
  PresentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
  PresentParams.hDeviceWindow = nullptr;
  PresentParams.Windowed = TRUE;
  PresentParams.EnableAutoDepthStencil = TRUE;
  PresentParams.AutoDepthStencilFormat = D3DFMT_D16;
  PresentParams.Flags = 0;
  PresentParams.FullScreen_RefreshRateInHz = 0;
  PresentParams.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  if (DisplaySettings.Vsync) PresentParams.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
}

// Direct3D takes a full-screen back buffer only in a display mode; the
// desktop's is the one sure to exist.
HRESULT ChooseFullscreen() {
  D3DDISPLAYMODE mode{};
  if (FAILED(Direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) return E_FAIL;
  PresentParams.Windowed = FALSE;
  PresentParams.BackBufferWidth = mode.Width;
  PresentParams.BackBufferHeight = mode.Height;
  PresentParams.BackBufferFormat = mode.Format;
  PresentParams.FullScreen_RefreshRateInHz = mode.RefreshRate;
  return S_OK;
}

void DestroyMesh(MeshModel*& model) {
  if (model) {
    model->Destroy();
    delete model;
    model = nullptr;
  }
}

}  // namespace

HRESULT InitDevice() {
  Direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (!Direct3D) return E_FAIL;
  SetPresentParams();
  if (DisplaySettings.Fullscreen && FAILED(ChooseFullscreen())) return E_FAIL;
  if (FAILED(Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, MainWindow,
                                    D3DCREATE_SOFTWARE_VERTEXPROCESSING, &PresentParams, &Device)))
    return E_FAIL;
  if (FAILED(CreateOcclusionTarget())) return E_FAIL;
  SetDefaultRenderStates();
  return S_OK;
}

HRESULT SetDefaultRenderStates() {
  Device->SetRenderState(D3DRS_DITHERENABLE, FALSE);
  Device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
  Device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  Device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  Device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  Device->SetRenderState(D3DRS_LIGHTING, FALSE);
  return S_OK;
}

HRESULT ResetDevice() {
  ReleaseOcclusionTarget();
  ReleaseStrategyQueries();
  ReleaseViewModeResources();
  assert(OverlayFont && "a reset only follows a complete start-up");
  OverlayFont->ReleaseDrawResources();
  if (FAILED(Device->Reset(&PresentParams))) return E_FAIL;
  OverlayFont->BuildAtlas(Device);
  if (FAILED(CreateOcclusionTarget())) return E_FAIL;
  SetDefaultRenderStates();
  return S_OK;
}

HRESULT CheckResize() {
  // A full-screen back buffer keeps its display mode whatever the window does.
  if (Device && !PresentParams.Windowed) return S_OK;
  RECT client{};
  GetClientRect(MainWindow, &client);
  const UINT width = static_cast<UINT>(client.right - client.left);
  const UINT height = static_cast<UINT>(client.bottom - client.top);
  if (width == PresentParams.BackBufferWidth && height == PresentParams.BackBufferHeight) return S_OK;
  PresentParams.BackBufferWidth = width;
  PresentParams.BackBufferHeight = height;
  if (Device) return ResetDevice();
  return S_OK;
}

HRESULT Cleanup() {
  DestroyMesh(SkyboxMesh);
  DestroyMesh(TerrainMesh);
  DestroyMesh(TreeMesh);
  DestroyMesh(TreeBoundingMesh);
  if (OverlayFont) {
    OverlayFont->ReleaseDrawResources();
    OverlayFont->ReleaseAll();
    delete OverlayFont;
    OverlayFont = nullptr;
  }
  ReleaseOcclusionTarget();
  ReleaseStrategyQueries();
  ReleaseViewModeResources();
  ShutDownDebugPanel();
  ReleaseObject(Device);
  ReleaseObject(Direct3D);
  return S_OK;
}
