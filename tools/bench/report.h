// What a run gives: per mode the medians and 95th percentiles, as a table,
// as JSON, and every frame as CSV.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "bench_run.h"
#include "build_info.h"
#include "occlusion/occlusion.h"
#include "program_step.h"

// The rasterizer threads of each llvmpipe display, -1 where the run has no
// such display (a GPU has neither), and who chose them.
struct DisplayThreads {
  int scene;       // the window's display: the back buffer
  int occlusion;   // the display of the occlusion target
  bool setByUser;  // LP_NUM_THREADS was set; else the program's defaults
};

// What a run measured and on what: the build, the forest, the date, the
// machine.
struct Machine {
  BuildInfo build;
  std::string date;        // when the run began, UTC
  uint32_t seed;           // the trees' seed
  int cpus;                // the processors this process may run on
  std::string cpuModel;    // from /proc/cpuinfo
  std::string renderer;    // GL_RENDERER
  std::string simdTarget;  // the software strategy's rasteriser's, as dispatch picked it
  DisplayThreads threads;
  int trees;  // the objects measured, the forest's trees or a scene file's
  int frames;
  std::string scene, path;  // the files given, or empty; "--camera" for a path of one pose
  int warmup;
  ProgramStep step;  // the program's camera step at 60 FPS, for the lead-in frames
  TreeChoice tree;
  OcclusionSizeRecord occlusionSize;  // the occlusion target's and the software buffer's
};

struct Spread {
  double median, p95, max;
};

struct ModeSummary {
  Mode mode;
  Spread frame, loop, occlusion, scene, overlay, present, trees, vertices, queries, popping,
      needless, missing;
  bool compared;  // popping was measured against the all frames
  Spread triangles;
  bool detailCompared;  // --lod: detailDiff (in percent) was measured against full detail
  Spread detailDiff;
  // The software step's phases in SoftwarePhaseTimes' order; empty for the
  // other modes.
  std::vector<Spread> phases;
};

// began: when the run began (UtcNow).
Machine DescribeMachine(const BenchOptions& options, const DisplayThreads& threads,
                        const std::string& began);
std::vector<ModeSummary> Summarize(const std::vector<Mode>& modes,
                                   const std::vector<FrameRecord>& records);

void WriteTable(std::ostream& out, const Machine& machine, const std::vector<ModeSummary>& modes);
// A first line "# " and the run as one JSON object (trees, poses, cpus, commit,
// version, date, seed, renderer, occlusion_size), then the columns' names, then a row per
// frame; loop_ms before frame_ms.
void WriteCsv(std::ostream& out, const Machine& machine, const std::vector<FrameRecord>& records);
void WriteJson(std::ostream& out, const Machine& machine, const std::vector<ModeSummary>& modes);
