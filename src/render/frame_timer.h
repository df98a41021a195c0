// The frame rate: counted once per frame, published once a second.
#pragma once

#include <cstdint>

#include "gfx/result.h"

// Frames counted in the last completed interval; 300.0 until the first
// interval ends. The overlay shows it.
extern float CurrentFps;
// Count of the current interval; starts at 1.
extern int32_t FrameCount;

// The performance counter in seconds. Only differences mean anything.
double GetTime();

// The time the camera moves by in a frame: 1 / CurrentFps seconds, in single
// precision.
float FrameSeconds();

// Called exactly once per frame, as the frame's last step. Once a reading is
// more than 1.0 s after the interval's start, publishes the count and starts
// a new interval at a fresh reading.
void UpdateFps();
