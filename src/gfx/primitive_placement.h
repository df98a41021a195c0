// Where the device draws every primitive: this many pixels left of and above
// Direct3D's place, four and one steps of the 1/256 sub-pixel grid that
// llvmpipe and Direct3D 10-class GPUs snap to. No pixel centre then lies
// exactly on an edge drawn at a whole or half pixel, so any driver's own tie
// rule gives Direct3D's top-left one. The CPU's rasteriser draws at the same
// place, so that it meets the pixels the device meets.
#pragma once

struct PrimitivePlacement {
  float left, up;
};
constexpr PrimitivePlacement DevicePrimitiveShift{4.0f / 256.0f, 1.0f / 256.0f};
