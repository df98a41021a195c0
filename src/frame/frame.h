// One frame of the program.
#pragma once

#include <cstdint>

#include "gfx/result.h"
#include "render/frame_stats.h"

// The points of the frame at which a measurement may read its clock, each
// named after the step that has just ended. Null in the program, where
// nothing is called; a benchmark sets it to time the steps.
enum class FrameStep { Camera, Visibility, Scene, Overlay, Present };
extern void (*FrameStepEnded)(FrameStep step);

// The camera moved by the keys held in keys (the window's key state, see
// UpdateCamera), the trees' World matrices, the camera's culling view
// (DeviceCullingView), a comparison asked for (CompareWhenAsked), the
// visibility step, the sky box, terrain and visible
// trees, what the view modes draw, the overlay, the debug panel, a
// screenshot asked for, Present and the frame count, in that order. With M held in keys the
// visibility step writes the occlusion buffer to "buffer.bmp" as it ends the buffer's scene.
void RenderFrame(const uint8_t keys[256]);

// Releases what the view modes and the debug panel made on the device,
// before a reset and at the end; what was never made is passed over.
void ReleaseViewModeResources();
