// The program's own visibility pass: every tree's bounding mesh is drawn into
// the occlusion target's depth, then drawn again inside an occlusion query,
// and each count is awaited before the next tree is queried; a tree is
// visible when any of its pixels is frontmost.
#pragma once

#include <cstdint>

#include "occlusion/culling_view.h"

// The queries the last RenderOcclusion issued: one per tree, none when it
// could not run.
extern uint32_t BlockingQueriesIssued;

// Sets every tree's Visible flag for this frame from the view. When the
// occlusion target is incomplete (no query support, or a failed reset),
// every tree is marked visible instead: culling is skipped rather than the
// forest hidden.
void RenderOcclusion(const CullingView& view);
