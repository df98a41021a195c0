// The presentation parameters a recording device accepts.
#pragma once

#include "gfx/d3d9.h"

namespace null_platform {

// Checks the parameters of a windowed device and completes them the way
// Direct3D 9 writes them back: a width or height of 0 becomes the client
// size of the device window (hDeviceWindow, or else the focus window), a
// back-buffer count of 0 becomes 1, and D3DFMT_UNKNOWN the display format.
// D3DERR_INVALIDCALL for parameters it cannot use (no window, an empty back
// buffer or one larger than the largest texture, a format it does not keep), D3DERR_NOTAVAILABLE
// for full screen.
HRESULT CompletePresentParams(D3DPRESENT_PARAMETERS& params, HWND focusWindow);

}  // namespace null_platform
