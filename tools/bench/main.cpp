// occlusion-bench: the program's frame measured along a scripted camera path,
// with each of the program's visibility strategies, side by side.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "bench_options.h"
#include "bench_run.h"
#include "platform/gl/gl_software_rasterizer.h"
#include "report.h"
#include "simd_target.h"

namespace {

// Closes the file before testing it, so a failure while flushing the last buffered bytes, such as
// a full disk, counts as well.
template <class Write>
bool WriteFile(const std::string& path, Write write) {
  std::ofstream file(path);
  write(file);
  file.close();
  if (file) return true;
  std::fprintf(stderr, "occlusion-bench: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  BenchOptions options;
  // A status means the options already settled the outcome, and the program ends with it before
  // any window is opened.
  if (const std::optional<int> status = ReadBenchOptions(argc, argv, &options, stdout, stderr))
    return *status;
  UseSimdTarget(options.simd);
  std::string error;
  if (!StartProgram(options.trees, &error)) {
    std::fprintf(stderr, "occlusion-bench: %s\n", error.c_str());
    return 1;
  }
  const occgl::RasterizerDisplays displays = occgl::CurrentRasterizerDisplays();
  const DisplayThreads threads{displays.scene, displays.targets,
                               occgl::RasterizerThreadsSetByUser()};
  const std::string began = UtcNow();
  const std::vector<FrameRecord> records = RunPath(options);
  // Has to come before StopProgram: the renderer's name is read from the live GL context, and the
  // camera step is measured on the running program.
  const Machine machine = DescribeMachine(options, threads, began);
  StopProgram();
  const std::vector<ModeSummary> summaries = Summarize(options.modes, records);
  WriteTable(std::cout, machine, summaries);
  bool written = true;
  // With &= a failed CSV doesn't keep the JSON from being written, yet either failure makes the
  // exit status 1.
  if (!options.csvPath.empty())
    written &=
        WriteFile(options.csvPath, [&](std::ostream& out) { WriteCsv(out, machine, records); });
  if (!options.jsonPath.empty()) {
    written &=
        WriteFile(options.jsonPath, [&](std::ostream& out) { WriteJson(out, machine, summaries); });
  }
  return written ? 0 : 1;
}
