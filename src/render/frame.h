// One frame of the program, and the counts of what its main scene drew.
#pragma once

#include <cstdint>

#include "gfx/result.h"

struct FrameStatsRecord {
  uint32_t VertsRendered;   // the VertexCount of every tree drawn this frame, summed
  int32_t ObjectsRendered;  // the trees drawn this frame
  uint32_t QueriesIssued;   // the occlusion queries the visibility step issued
};
extern FrameStatsRecord FrameStats;

// The points of the frame at which a measurement may read its clock, each
// named after the step that has just ended. Null in the program, where
// nothing is called; a benchmark sets it to time the steps.
enum class FrameStep { Camera, Visibility, Scene, Overlay, Present };
extern void (*FrameStepEnded)(FrameStep step);

// The debug panel's steps, handed over by the panel (which sits above the
// frame) when it is first shown; both null until then, when there is nothing
// to draw or release. Draw runs in the scene after the overlay; Release runs
// among the view modes' releases (ReleaseViewModeResources).
struct PanelStepsRecord {
  void (*Draw)();
  void (*Release)();
};
extern PanelStepsRecord PanelSteps;

// The camera moved by the keys held in keys (the window's key state, see
// UpdateCamera), the trees' World matrices, the visibility step, the sky box,
// terrain and visible trees, what the view modes draw, the overlay, the
// debug panel, a screenshot asked for, Present and the frame count, in that
// order. With M held in keys the visibility step writes the occlusion buffer
// to "buffer.bmp" as it ends the buffer's scene. Always S_OK.
HRESULT RenderFrame(const uint8_t keys[256]);
