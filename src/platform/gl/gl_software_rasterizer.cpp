#include "platform/gl/gl_software_rasterizer.h"

#include <cstdlib>
#include <string>

namespace occgl {
namespace {

constexpr int RasterizerThreads = 0;
constexpr const char* ThreadsVariable = "LP_NUM_THREADS";
bool SetHere = false;
int Chosen = -1;

// Before main: the window opens the GL display before the device is made.
[[maybe_unused]] const bool Limited = (LimitSoftwareRasterizerThreads(), true);

}  // namespace

void LimitSoftwareRasterizerThreads() {
  if (std::getenv(ThreadsVariable)) return;
  SetHere = setenv(ThreadsVariable, std::to_string(RasterizerThreads).c_str(), 0) == 0;
  if (SetHere) Chosen = RasterizerThreads;
}

int ChosenSoftwareRasterizerThreads() { return Chosen; }

void ForgetSoftwareRasterizerThreads() {
  if (!SetHere) return;
  unsetenv(ThreadsVariable);
  SetHere = false;
}

}  // namespace occgl
