// The Direct3D object: the entry point that makes devices on SDL windows.
#include <SDL.h>

#include <string>

#include "platform/gl/gl_device.h"
#include "platform/gl/gl_display.h"
#include "platform/gl/gl_fail.h"
#include "platform/gl/gl_window.h"

namespace occgl {

// A failed query or an empty size clears the whole mode, so width and height are either both
// positive or both 0, and no negative number reaches the casts to UINT. An unknown refresh rate is
// reported as 0.
D3DDISPLAYMODE DesktopMode() {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
    mode = SDL_DisplayMode{};
  return D3DDISPLAYMODE{static_cast<UINT>(mode.w), static_cast<UINT>(mode.h),
                        static_cast<UINT>(mode.refresh_rate > 0 ? mode.refresh_rate : 0),
                        D3DFMT_X8R8G8B8};
}

namespace {

class GlDirect3D final : public RefCounted<IDirect3D9> {
 public:
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device) override {
    // Once both pointers are known to be good, *device is cleared, so that the refusals below
    // leave the caller with null and not a stale pointer.
    if (!device || !params) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != D3DADAPTER_DEFAULT)
      return Fail(D3DERR_INVALIDCALL, "CreateDevice: there is one adapter");
    if (type != D3DDEVTYPE_HAL)
      return Fail(D3DERR_NOTAVAILABLE, "CreateDevice: only D3DDEVTYPE_HAL is offered");
    const D3DDISPLAYMODE desktop = DesktopMode();
    // On a 1920x1080 desktop a full-screen request for 1280x720 is refused, with 1920x1080 named
    // in the failure text. Windowed requests skip the comparison.
    if (!params->Windowed &&
        (params->BackBufferWidth != desktop.Width || params->BackBufferHeight != desktop.Height))
      return Fail(D3DERR_NOTAVAILABLE,
                  "CreateDevice: full screen is offered only in the desktop's display mode, " +
                      std::to_string(desktop.Width) + "x" + std::to_string(desktop.Height));
    // The device window wins; the focus window is used only when hDeviceWindow is null.
    SDL_Window* window = SdlWindowOf(params->hDeviceWindow ? params->hDeviceWindow : focusWindow);
    if (!window) {
      const std::string& why = WindowCreationFailure();
      return Fail(D3DERR_INVALIDCALL, "CreateDevice: no window to present into" +
                                          (why.empty() ? "" : " (" + why + ")"));
    }
    return GlDevice::Create(window, params, device);
  }

  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override {
    if (!mode || adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
    *mode = DesktopMode();
    return S_OK;
  }
};

}  // namespace
}  // namespace occgl

// The object starts with one reference, which belongs to the caller: its last Release deletes it.
IDirect3D9* Direct3DCreate9(UINT sdkVersion) {
  if (sdkVersion != 31 && sdkVersion != 32) return nullptr;
  return new occgl::GlDirect3D;
}
