// Times one RenderFrame step by step. At every step boundary the probe waits
// for the GL work issued so far, so each step is charged with the drawing it
// issued; the whole frame is the sum, these waits included.
#pragma once

#include <functional>

struct FrameTimes {
  double frame, camera, occlusion, scene, overlay, present;  // milliseconds
};

// Renders one frame of the program and returns its times. beforePresent,
// when given, runs untimed once the frame is drawn, before Present: a
// read-back of the back buffer there reads the frame before its swap.
FrameTimes TimeOneFrame(const std::function<void()>& beforePresent = {});

// Renders one frame as the program's loop does, with no waits, and returns
// the time from the last frame's Present to this one's, in milliseconds, as
// the program's frame counter sees it; after StartLoop, the first frame's
// is from StartLoop.
void StartLoop();
double LoopFrame();
