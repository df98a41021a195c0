// The benchmark's command line.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "camera_path.h"
#include "simd_target.h"
#include "visibility_modes.h"

// The registry's strategies in its order.
std::vector<Mode> EveryStrategy();

constexpr int LargestCount = 1000000;

struct BenchOptions {
  int frames = 300;  // poses along the path, each rendered once per mode
  int warmup = 20;   // frames per mode before the first pose, not recorded
  int trees = 300;
  std::vector<Mode> modes = EveryStrategy();
  int64_t simd = DispatchedSimdTarget();  // the software strategy's rasteriser's SIMD target
  std::string csvPath, jsonPath;
  // A path of one's own (--path FILE, or --camera POSE as a path of one pose)
  // in place of the scripted one: frames of its poses, evenly spread, are
  // measured (all of them unless --frames says fewer).
  std::string pathFile;
  std::vector<Pose> ownPath;
  bool lod = false;  // --lod: every mode at its levels of detail (DetailSettings), --lod-error
};

// Reads argv into options. Empty when the benchmark is to run; otherwise its
// exit status: 0 after --help (every option with its default) or --version,
// on out; 2 with one line on err for an unknown option, a stray argument, a
// missing or bad value, a SIMD target dispatch cannot pick, a path file that
// cannot be read or holds a line that is not a pose (the line named). The
// tree and scene options (as the program's) go into ForestSettings and
// SceneSettings, --occlusion-size into OcclusionSize.
std::optional<int> ReadBenchOptions(int argc, const char* const* argv, BenchOptions* options,
                                    FILE* out, FILE* err);
