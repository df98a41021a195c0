#include "app/lifecycle.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "app/window.h"
#include "camera/camera.h"
#include "camera/camera_pose.h"
#include "frame/frame.h"
#include "frame/stats_overlay.h"
#include "gfx/device.h"
#include "gfx/release.h"
#include "occlusion/occlusion.h"
#include "occlusion/visibility_strategy.h"
#include "panel/debug_panel.h"
#include "render/impostors.h"
#include "scene/scene.h"
#include "scene/start_step.h"
#include "text/texture_font.h"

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

void PlaceCameraAtStart() {
  CameraPosition = {0.0f, 10.0f, 0.0f};
  if (CameraStart.Chosen) {
    CameraPosition = CameraStart.Position;
    CameraRotation = CameraStart.Rotation;
  }
}

// What the device's Reset refuses to run beside: the occlusion target, the
// strategies' queries, the view modes' resources and the impostors; each is made again
// where it is first needed, or by the caller after the reset.
void ReleaseResetBlockers() {
  ReleaseOcclusionTarget();
  ReleaseStrategyObjects();
  ReleaseViewModeResources();
  ReleaseImpostors();
}

// Whether the back buffer last fitted was smaller than the client area.
bool BackBufferFallsShort = false;

// The back buffer for a client area: the area itself, or where the device
// cannot make one that large, the largest it can in that direction (Present
// then scales the frame into the window). When it starts falling short, one
// line on standard error says so.
void FitBackBuffer(UINT width, UINT height, UINT* fitWidth, UINT* fitHeight) {
  *fitWidth = width;
  *fitHeight = height;
  D3DCAPS9 caps{};
  if (!Device || FAILED(Device->GetDeviceCaps(&caps))) return;
  *fitWidth = std::min(width, caps.MaxTextureWidth);
  *fitHeight = std::min(height, caps.MaxTextureHeight);
  const bool fallsShort = *fitWidth != width || *fitHeight != height;
  if (fallsShort && !BackBufferFallsShort) {
    std::fprintf(stderr,
                 "occlusion-culling: the window's %u by %u pixels are more than the device's "
                 "largest back buffer (%u by %u): drawing at %u by %u, scaled into the window\n",
                 width, height, caps.MaxTextureWidth, caps.MaxTextureHeight, *fitWidth, *fitHeight);
  }
  BackBufferFallsShort = fallsShort;
}

void DestroyOverlayFont() {
  if (!OverlayFont) return;
  OverlayFont->ReleaseDrawResources();
  OverlayFont->ReleaseAll();
  delete OverlayFont;
  OverlayFont = nullptr;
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
  if (FAILED(CreateOcclusionObjects())) return E_FAIL;
  SetDefaultRenderStates();
  return S_OK;
}

HRESULT PrepareScene() {
  if (FAILED(LoadScene())) return E_FAIL;
  PlaceCameraAtStart();
  NoteStartStep("building the overlay's font");
  OverlayFont = new TextureFont("Verdana", 8, 0);
  if (FAILED(OverlayFont->BuildAtlas(Device))) return E_FAIL;
  return S_OK;
}

HRESULT ResetDevice() {
  ReleaseResetBlockers();
  assert(OverlayFont && "a reset only follows a complete start-up");
  OverlayFont->ReleaseDrawResources();
  if (FAILED(Device->Reset(&PresentParams))) return E_FAIL;
  OverlayFont->BuildAtlas(Device);
  if (FAILED(CreateOcclusionObjects())) return E_FAIL;
  SetDefaultRenderStates();
  return S_OK;
}

HRESULT CheckResize() {
  // A full-screen back buffer keeps its display mode whatever the window does.
  if (Device && !PresentParams.Windowed) return S_OK;
  RECT client{};
  GetClientRect(MainWindow, &client);
  const UINT clientWidth = static_cast<UINT>(client.right - client.left);
  const UINT clientHeight = static_cast<UINT>(client.bottom - client.top);
  if (clientWidth == PresentParams.BackBufferWidth &&
      clientHeight == PresentParams.BackBufferHeight)
    return S_OK;
  UINT width = 0, height = 0;
  FitBackBuffer(clientWidth, clientHeight, &width, &height);
  if (width == PresentParams.BackBufferWidth && height == PresentParams.BackBufferHeight)
    return S_OK;
  PresentParams.BackBufferWidth = width;
  PresentParams.BackBufferHeight = height;
  if (Device) return ResetDevice();
  return S_OK;
}

HRESULT Cleanup() {
  DestroyModels();
  DestroyOverlayFont();
  ReleaseResetBlockers();
  ShutDownDebugPanel();
  ReleaseObject(Device);
  ReleaseObject(Direct3D);
  return S_OK;
}
