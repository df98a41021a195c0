// The program's start-up with a chosen number of trees, and the run of every
// mode's frame at every pose of the path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench_options.h"
#include "camera_path.h"
#include "frame_probe.h"

struct FrameRecord {
  Mode mode;
  int pose;
  Pose camera;
  FrameTimes times;
  int32_t trees;       // ObjectsRendered
  uint32_t vertices;   // VertsRendered
  double popping;      // share of pixels unlike the all frame's; negative when not compared
  int needless;        // trees kept with no frontmost sample (the visibility reference)
  int missing;         // trees hidden with a frontmost sample
};

// InitDevice and LoadScene on a headless 1024 by 768 window, then the trees
// placed anew with a fixed seed. False with a reason when start-up fails.
bool StartProgram(int trees, std::string* error);

// Warm-up frames per mode, then per pose one frame of each mode, each
// compared with the visibility reference measured at that pose.
std::vector<FrameRecord> RunPath(const BenchOptions& options);
