// What a run gives: per mode the medians and 95th percentiles, as a table,
// as JSON, and every frame as CSV.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "bench_run.h"
#include "program_step.h"

struct Machine {
  int cpus;              // the processors this process may run on
  std::string cpuModel;  // from /proc/cpuinfo
  std::string renderer;  // GL_RENDERER
  std::string rasterizerThreads;  // LP_NUM_THREADS as the run had it, and who chose it
  int trees;
  int frames;
  int warmup;
  ProgramStep step;  // the program's camera step at 60 FPS, for the lead-in frames
};

struct Spread {
  double median, p95, max;
};

struct ModeSummary {
  Mode mode;
  Spread frame, occlusion, scene, overlay, present, trees, vertices, queries, popping, needless,
      missing;
  bool compared;  // popping was measured against the all frames
};

Machine DescribeMachine(const BenchOptions& options, const std::string& userThreads);
std::vector<ModeSummary> Summarize(const std::vector<Mode>& modes,
                                   const std::vector<FrameRecord>& records);

void WriteTable(std::ostream& out, const Machine& machine, const std::vector<ModeSummary>& modes);
void WriteCsv(std::ostream& out, const std::vector<FrameRecord>& records);
void WriteJson(std::ostream& out, const Machine& machine, const std::vector<ModeSummary>& modes);
