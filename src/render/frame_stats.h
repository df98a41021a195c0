// The counts of what the frame's main scene drew, which the overlay and the
// panel show.
#pragma once

#include <cstdint>

struct FrameStatsRecord {
  uint32_t VertsRendered;      // the VertexCount of every tree drawn this frame, summed
  int32_t ObjectsRendered;     // the trees drawn this frame
  uint32_t QueriesIssued;      // the occlusion queries the visibility step issued
  uint32_t TrianglesRendered;  // the triangles of every tree drawn, at the level it was drawn at
};
extern FrameStatsRecord FrameStats;
