/*
 * Answers from Highway's list of usable targets, read afresh on each call, so names and lookups
 * follow what UseSimdTarget has disabled.
 */
#include "simd_target.h"

#include <strings.h>

#include <vector>

#include "hwy/targets.h"

// The list runs best first, so its front is the one dispatch takes.
int64_t DispatchedSimdTarget() { return hwy::SupportedAndGeneratedTargets().front(); }

std::string SimdTargetName(int64_t target) { return hwy::TargetName(target); }

std::string SimdTargetNames() {
  std::string names;
  for (const int64_t target : hwy::SupportedAndGeneratedTargets())
    names += (names.empty() ? "" : ",") + SimdTargetName(target);
  return names;
}

std::optional<int64_t> FindSimdTarget(const std::string& name) {
  for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
    if (strcasecmp(hwy::TargetName(target), name.c_str()) == 0) return target;
  }
  return std::nullopt;
}

// A better target has a lower bit.
void UseSimdTarget(int64_t target) { hwy::DisableTargets(target - 1); }
