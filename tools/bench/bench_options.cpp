#include "bench_options.h"

#include <cstdlib>
#include <sstream>

const char* const BenchUsage =
    "usage: occlusion-bench [--frames N] [--warmup N] [--trees N] [--modes a,b,...]\n"
    "                       [--csv FILE] [--json FILE]\n"
    "  modes (all by default): queries (the program), frustum (CPU sphere test),\n"
    "    all (every tree), async (queries read a frame later), chc (coherent\n"
    "    hierarchical culling), software (bounding meshes rasterised on the CPU)\n"
    "  plots: tools/bench/plot_bench.py FILE.csv (matplotlib)\n"
    "  run from the directory that holds Materials/\n";

namespace {

bool ParseCount(const std::string& text, int lowest, int* value) {
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || parsed < lowest || parsed > 1000000) return false;
  *value = static_cast<int>(parsed);
  return true;
}

bool ParseModes(const std::string& text, std::vector<Mode>* modes) {
  modes->clear();
  std::istringstream list(text);
  std::string name;
  while (std::getline(list, name, ',')) {
    const Mode mode = FindVisibilityStrategy(name.c_str());
    if (!mode) return false;
    modes->push_back(mode);
  }
  return !modes->empty();
}

}  // namespace

std::vector<Mode> EveryStrategy() {
  std::vector<Mode> modes;
  for (int i = 0; i < VisibilityStrategyCount; ++i) modes.push_back(&VisibilityStrategies[i]);
  return modes;
}

bool ParseOptions(int argc, char** argv, BenchOptions* options, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      options->help = true;
      continue;
    }
    if (i + 1 >= argc) {
      *error = flag + " needs a value";
      return false;
    }
    const std::string value = argv[++i];
    bool good = true;
    if (flag == "--frames") {
      good = ParseCount(value, 1, &options->frames);
    } else if (flag == "--warmup") {
      good = ParseCount(value, 0, &options->warmup);
    } else if (flag == "--trees") {
      good = ParseCount(value, 0, &options->trees);
    } else if (flag == "--modes") {
      good = ParseModes(value, &options->modes);
    } else if (flag == "--csv") {
      options->csvPath = value;
    } else if (flag == "--json") {
      options->jsonPath = value;
    } else {
      *error = "unknown argument " + flag;
      return false;
    }
    if (!good) {
      *error = "bad value for " + flag + ": " + value;
      return false;
    }
  }
  return true;
}
