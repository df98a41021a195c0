/*
 * Fills the zero and unknown fields of the caller's structure in place, then checks the completed
 * values, so the limits hold for the defaults as well.
 */
#include "platform/null/present_params.h"

#include "platform/null/device_script.h"
#include "platform/null/image.h"
#include "platform/null/window_record.h"

namespace null_platform {

HRESULT CompletePresentParams(D3DPRESENT_PARAMETERS& params, HWND focusWindow) {
  // Full screen only in the display mode, as the desktop has it.
  if (!params.Windowed && (params.BackBufferWidth != DisplayMode().Width ||
                           params.BackBufferHeight != DisplayMode().Height))
    return D3DERR_NOTAVAILABLE;
  if (!params.hDeviceWindow && !focusWindow) return D3DERR_INVALIDCALL;
  // Each dimension is filled on its own: a request of 640 by 0 with a client area of 800 by 600
  // becomes 640 by 600.
  if (params.BackBufferWidth == 0 || params.BackBufferHeight == 0) {
    UINT width = 0, height = 0;
    ClientSize(&width, &height);
    if (params.BackBufferWidth == 0) params.BackBufferWidth = width;
    if (params.BackBufferHeight == 0) params.BackBufferHeight = height;
  }
  if (params.BackBufferCount == 0) params.BackBufferCount = 1;
  if (params.BackBufferFormat == D3DFMT_UNKNOWN) params.BackBufferFormat = DisplayMode().Format;
  const bool depthKept =
      !params.EnableAutoDepthStencil || params.AutoDepthStencilFormat == D3DFMT_D16;
  // The largest back buffer is the largest texture, as on the GL device.
  const bool fits = params.BackBufferWidth <= Caps().MaxTextureWidth &&
                    params.BackBufferHeight <= Caps().MaxTextureHeight;
  // A size still 0 here came from an empty client area, as zeros in the request were replaced
  // above.
  if (params.BackBufferWidth == 0 || params.BackBufferHeight == 0 || !fits ||
      BytesPerPixel(params.BackBufferFormat) != 4 || !depthKept) {
    // The caller's structure keeps the defaults already written into it.
    return D3DERR_INVALIDCALL;
  }
  return S_OK;
}

}  // namespace null_platform
