// The benchmark's command line.
#pragma once

#include <string>
#include <vector>

#include "visibility_modes.h"

// The registry's strategies in its order.
std::vector<Mode> EveryStrategy();

struct BenchOptions {
  int frames = 300;  // poses along the path, each rendered once per mode
  int warmup = 20;   // frames per mode before the first pose, not recorded
  int trees = 300;
  std::vector<Mode> modes = EveryStrategy();
  std::string csvPath, jsonPath;
  bool help = false;
};

// False with a one-line reason on a bad or unknown argument. The tree
// options go into ForestSettings, as the program's do.
bool ParseOptions(int argc, char** argv, BenchOptions* options, std::string* error);
extern const char* const BenchUsage;
