// The visible objects drawn at their levels of detail (detail_choice.h):
// a coarser mesh through the model's materials, or the impostor.
#pragma once

#include <cstddef>

#include "gfx/d3dx9.h"
#include "occlusion/culling_view.h"

// Before the main scene, after the visibility step, handed the camera's
// view: the errors of the visible objects' models measured once
// (detail_errors.h), the levels chosen, and the impostors the chosen levels
// need made; an object whose impostor cannot be made is drawn at the level
// before. The camera's transforms are on the device afterwards.
void PrepareDetailDrawing(const CullingView& camera);
// In the main scene: object i (visible) at its level, counted in FrameStats
// and DetailState.Drawn; the impostors are queued, for DrawQueuedImpostors.
void DrawAtDetailLevel(size_t i);
constexpr D3DCOLOR DetailLevelColours[] = {0xFFFFFFFF, 0xFF40FF40, 0xFF4080FF, 0xFFFF40FF};
