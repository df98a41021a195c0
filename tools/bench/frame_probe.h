// Times one RenderFrame step by step. At every step boundary the probe waits
// for the GL work issued so far, so each step is charged with the drawing it
// issued; the whole frame is the sum, these waits included.
#pragma once

struct FrameTimes {
  double frame, camera, occlusion, scene, overlay, present;  // milliseconds
};

// Renders one frame of the program and returns its times.
FrameTimes TimeOneFrame();
