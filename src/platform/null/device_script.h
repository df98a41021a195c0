// Inside the recording platform only: the settings and scripted answers a
// test gives the recording device (see null_platform.h).
#pragma once

#include "gfx/d3d9.h"

namespace null_platform {

D3DCAPS9 Caps();
// 1920 by 1080, 60 Hz, X8R8G8B8.
D3DDISPLAYMODE DisplayMode();
bool CompressedTextures();
// The count the next ended occlusion query delivers.
DWORD NextOcclusionCount();
int PendingPolls();
// The time every ended timer query delivers.
UINT64 ElapsedNanoseconds();

}  // namespace null_platform
