// The program's start-up with a chosen number of trees, and the run of every
// mode's frame at every pose of the path.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bench_options.h"
#include "camera_path.h"
#include "frame_probe.h"
#include "occlusion/software_culling.h"

struct FrameRecord {
  Mode mode;
  int pose;
  PathPhase phase;
  Pose camera;
  FrameTimes times;
  double loop;         // the loop run's frame at the pose (LoopFrame), ms
  int32_t trees;       // ObjectsRendered
  uint32_t vertices;   // VertsRendered
  uint32_t queries;    // QueriesIssued
  uint32_t triangles;  // TrianglesRendered
  double popping;      // share of pixels unlike the all frame's; negative when not compared
  int needless;        // trees kept with no frontmost sample (the visibility reference)
  int missing;         // trees hidden with a frontmost sample
  // The software step's phases, from a frame of their own at the pose; none
  // for the other modes.
  std::optional<SoftwarePhaseTimes> phases;
  // With --lod: the share of pixels unlike the same mode's full-detail frame
  // at the pose, with the same trees visible; negative without --lod.
  double detailDiff = -1.0;
};

// Every run places the same trees; the program seeds from the time of day.
constexpr uint32_t TreeSeed = 1;

// The tree the run measures, as the options chose it: its mesh and occluder
// (empty: made from the tree), in the system's form, and their scale.
struct TreeChoice {
  std::string file, bounds;
  float scale;
  bool isDefault;  // no tree option changed anything
};
TreeChoice ChosenTree();

// InitDevice and PrepareScene on a headless 1024 by 768 window, then the trees
// placed anew with a fixed seed. False with a reason when start-up fails.
bool StartProgram(int trees, std::string* error);

// The objects measured (the forest's trees or the scene file's) and the
// scene file, empty without one.
int ObjectCount();
std::string SceneFile();

// Closes the window as the program does at its end, whose Cleanup releases
// every device object (the strategies' queries among them).
void StopProgram();

// Frames of async and chc led in to each pose at the program's 60 FPS step.
constexpr int LeadInFrames = 3;

// Warm-up frames per mode, then per pose one frame of each mode (with
// options.lod at its levels of detail, followed by an untimed full-detail
// frame that keeps that frame's visibility, for detailDiff) (async and
// chc each after its lead-in frames), each compared with the visibility
// reference measured at that pose, and the software mode's rendered once
// more for its phases. Then per mode the path once more as the program's
// loop runs, a frame per pose with no waits, for each record's loop time.
std::vector<FrameRecord> RunPath(const BenchOptions& options);
