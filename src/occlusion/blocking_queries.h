// The program's own visibility pass: every tree's bounding mesh is drawn into
// the occlusion target's depth, then drawn again inside an occlusion query,
// and each count is awaited before the next tree is queried; a tree is
// visible when any of its pixels is frontmost.
#pragma once

#include <cstdint>

#include "gfx/d3d9.h"
#include "occlusion/culling_view.h"

// The pass's one occlusion query, a default-pool object: made at start-up
// and after a reset beside the occlusion target (CreateOcclusionObjects),
// or by the pass when a release took it; null where the device has none.
// Issued: the queries the last RenderOcclusion issued, one per tree, none
// when it could not run.
struct BlockingQueriesRecord {
  IDirect3DQuery9* Query;
  uint32_t Issued;
};
extern BlockingQueriesRecord BlockingQueries;

// Sets every tree's Visible flag for this frame from the view. When the
// occlusion target is incomplete (a failed reset) or the device has no
// occlusion query, every tree is marked visible instead: culling is skipped
// rather than the forest hidden.
void RenderOcclusion(const CullingView& view);
// Makes the query unless it exists; a device without occlusion queries
// leaves it null.
void CreateBlockingQuery();
void ReleaseBlockingQuery();
