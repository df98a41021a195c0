// Occlusion queries that are seldom waited for: every tree's bounding mesh is
// drawn into the occlusion target's depth, then drawn again inside a query of
// its own, and each count is read in a later frame. The stalls of the
// blocking pass go; a tree's visibility lags the camera by a frame, or on a
// device that answers later by up to twice AsyncCountAgeLimit frames: the
// count in flight when the camera moves, then the one issued after it.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/d3d9.h"
#include "occlusion/culling_view.h"

// Per tree of ObjectList, in its order: its query, whether the query awaits its
// count, the step's frame in which it was issued, and the visibility the last
// count gave (kept here, since other strategies may run in between); the step's
// own frame count and the queries its last run issued. The queries are
// default-pool objects: released beside the occlusion target (a reset, the
// end) and made anew when the step next runs.
struct AsyncOcclusionRecord {
  std::vector<IDirect3DQuery9*> Queries;
  std::vector<bool> Awaited;
  std::vector<uint32_t> IssuedIn;
  std::vector<bool> Visible;
  uint32_t Frame;
  uint32_t QueriesIssued;
};
extern AsyncOcclusionRecord AsyncOcclusion;

// A count this many of the step's frames old is waited for: the visibility a
// frame draws comes from a query issued at most this many frames before.
constexpr uint32_t AsyncCountAgeLimit = 2;

// Sets every tree's Visible flag from the counts that have arrived since the
// step last ran, then issues a query for every tree whose count is not still
// awaited, from the view, and when the view asks for it writes the buffer
// to "buffer.bmp". The first read of a frame flushes, so that the device starts on
// the queries it may still hold. A tree whose count has not arrived keeps its
// flag, until the count reaches AsyncCountAgeLimit and is waited for: waiting
// for every late count is what this strategy avoids, drawing the tree instead
// would bring back a frame of every tree whenever the device falls behind, and
// keeping the flag for ever would leave the tree as it was while the device
// lags. When the queries are made (the first frame, after a reset, or when the
// list changes size) every tree starts visible. When the occlusion target is
// incomplete or the queries cannot be made, every tree is visible.
void RenderAsyncOcclusion(const CullingView& view);
void ReleaseAsyncQueries();
