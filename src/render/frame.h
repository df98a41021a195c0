// One frame of the program, and the counts of what its main scene drew.
#pragma once

#include <cstdint>

#include "gfx/result.h"

struct FrameStatsRecord {
  uint32_t VertsRendered;   // the VertexCount of every tree drawn this frame, summed
  int32_t ObjectsRendered;  // the trees drawn this frame
};
extern FrameStatsRecord FrameStats;

// The step that sets every tree's Visible flag; RenderOcclusion unless a
// measurement replaces it with another strategy.
extern HRESULT (*VisibilityStep)();

// The camera, the visibility step, the sky box, terrain and visible trees,
// the overlay, Present and the frame count, in that order. Always S_OK.
HRESULT RenderFrame();
