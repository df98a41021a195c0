// The SIMD target the software strategy's rasteriser runs on: it is compiled
// for every Highway target and Highway's dynamic dispatch picks the best one
// this processor supports and nobody has disabled. Targets go as Highway's
// bits, named as hwy::TargetName names them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The target dispatch picks now.
int64_t DispatchedSimdTarget();
std::string SimdTargetName(int64_t target);

// The targets dispatch may pick from, best first, comma-separated: "AVX3,AVX2,...".
std::string SimdTargetNames();

// The one of those named so, in any case; empty when none is.
std::optional<int64_t> FindSimdTarget(const std::string& name);

// Makes dispatch pick target, one of those it may pick from, by disabling
// every better one. Before the first dispatched call: a target picked stays.
void UseSimdTarget(int64_t target);
