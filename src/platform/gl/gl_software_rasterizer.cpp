#include "platform/gl/gl_software_rasterizer.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace occgl {
namespace {

constexpr int MostThreads = 6;
constexpr const char* ThreadsVariable = "LP_NUM_THREADS";
bool SetHere = false;
int Chosen = 0;

int UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(CPU_COUNT(&set), 1);
}

// Before main: the window opens the GL display before the device is made.
[[maybe_unused]] const bool Limited = (LimitSoftwareRasterizerThreads(), true);

}  // namespace

void LimitSoftwareRasterizerThreads() {
  if (std::getenv(ThreadsVariable)) return;
  const int threads = std::min(UsableProcessors(), MostThreads);
  SetHere = setenv(ThreadsVariable, std::to_string(threads).c_str(), 0) == 0;
  if (SetHere) Chosen = threads;
}

int ChosenSoftwareRasterizerThreads() { return Chosen; }

void ForgetSoftwareRasterizerThreads() {
  if (!SetHere) return;
  unsetenv(ThreadsVariable);
  SetHere = false;
}

}  // namespace occgl
