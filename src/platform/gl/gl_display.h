// The desktop's display mode: always D3DFMT_X8R8G8B8; its size as SDL
// reports it, or 0 x 0 where there is no desktop (the offscreen driver).
#pragma once

#include "gfx/d3d9.h"

namespace occgl {
D3DDISPLAYMODE DesktopMode();
}  // namespace occgl
