// How far the program moves the camera in one frame at 60 FPS, and how much
// of the bench path that is: strategies that carry visibility from one frame
// to the next are measured after frames at that step, not at the spacing of
// the path's poses.
#pragma once

struct ProgramStep {
  float distance;  // world units per frame with a slide key held
  float turn;      // radians per frame with a turn key held
};

constexpr float ProgramFps = 60.0f;

// One UpdateCamera at ProgramFps with W held, one with L held; the camera,
// the keys and CurrentFps are put back as they were.
ProgramStep MeasureProgramStep();

// The share of the path (see PoseAlong) the program covers in one frame
// around share, moving and turning no faster than step allows.
float FrameShareAt(float share, const ProgramStep& step);
