// Occlusion queries that are never waited for: every tree's bounding mesh is
// drawn into the occlusion target's depth, then drawn again inside a query of
// its own, and each count is read in a later frame. The stalls of the
// blocking pass go; a tree's visibility lags the camera by a frame.
#pragma once

#include <vector>

#include "gfx/d3d9.h"

// Per tree of ObjectList, in its order: its query, whether the query awaits
// its count, and the visibility the last count gave (kept here, since other
// strategies may run in between). The queries are default-pool objects:
// released with the occlusion target and made anew when the step next runs.
struct AsyncOcclusionRecord {
  std::vector<IDirect3DQuery9*> Queries;
  std::vector<bool> Awaited;
  std::vector<bool> Visible;
};
extern AsyncOcclusionRecord AsyncOcclusion;

// Sets every tree's Visible flag from the counts that have arrived since the
// step last ran, then issues a query for every tree whose count is not still
// awaited and, while M is held, writes the buffer to "buffer.bmp". A tree whose count has not arrived keeps its flag: waiting for a
// late count is what this strategy avoids, and drawing it instead would
// bring back a frame of every tree whenever the device falls behind. When
// the queries are made (the first frame, after a reset, or when the list
// changes size) every tree starts visible. When the occlusion target is
// incomplete or the queries cannot be made, every tree is visible. Always
// S_OK.
HRESULT RenderAsyncOcclusion();
void ReleaseAsyncQueries();
