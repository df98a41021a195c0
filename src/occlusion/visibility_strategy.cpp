#include "occlusion/visibility_strategy.h"

#include <cassert>
#include <cstring>
#include <string>
#include <utility>

#include "occlusion/async_queries.h"
#include "occlusion/blocking_queries.h"
#include "occlusion/coherent_culling.h"
#include "occlusion/frustum_culling.h"
#include "occlusion/occlusion.h"
#include "occlusion/software_culling.h"

const VisibilityStrategyRecord VisibilityStrategies[] = {
    {"queries", RenderOcclusion, nullptr, &BlockingQueriesIssued},
    {"frustum", MarkTreesInFrustum, nullptr, nullptr},
    {"all", MarkEveryTreeVisible, nullptr, nullptr},
    {"async", RenderAsyncOcclusion, ReleaseAsyncQueries, &AsyncOcclusion.QueriesIssued},
    {"chc", RenderCoherentOcclusion, ReleaseCoherentQueries, &CoherentCulling.QueriesIssued},
    {"software", RenderSoftwareOcclusion, ReleaseSoftwareCulling, nullptr},
};
const int VisibilityStrategyCount = sizeof VisibilityStrategies / sizeof VisibilityStrategies[0];

void (*VisibilityStep)(const CullingView& view) = RenderOcclusion;

namespace {

struct CarriedVisibilityRecord {
  AsyncOcclusionRecord Async;
  CoherentCullingRecord Coherent;
};
CarriedVisibilityRecord SetAside{};

}  // namespace

void ReleaseStrategyQueries() {
  for (const VisibilityStrategyRecord& strategy : VisibilityStrategies)
    if (strategy.Release) strategy.Release();
}

HRESULT ChangeOcclusionSize(uint32_t width, uint32_t height) {
  assert(width >= 1 && height >= 1 && width <= LargestOcclusionSide &&
         height <= LargestOcclusionSide);
  const OcclusionSizeRecord before = OcclusionSize;
  if (width == before.Width && height == before.Height) return S_OK;
  ReleaseOcclusionTarget();
  ReleaseStrategyQueries();
  OcclusionSize = {width, height};
  if (SUCCEEDED(CreateOcclusionTarget())) return S_OK;
  const std::string why = FailureText();
  ReleaseOcclusionTarget();
  OcclusionSize = before;
  CreateOcclusionTarget();
  SetFailureText("cannot make the occlusion buffer at " + std::to_string(width) + "x" +
                 std::to_string(height) + (why.empty() ? "" : ": " + why));
  return E_FAIL;
}

bool CarriesVisibilityOver(const VisibilityStrategyRecord& strategy) {
  return strategy.Step == RenderAsyncOcclusion || strategy.Step == RenderCoherentOcclusion;
}

void SetCarriedVisibilityAside() {
  SetAside.Async = std::exchange(AsyncOcclusion, AsyncOcclusionRecord{});
  SetAside.Coherent = std::exchange(CoherentCulling, CoherentCullingRecord{});
  CoherentCulling.RandomState = CoherentRandomStart;
}

void PutCarriedVisibilityBack() {
  ReleaseAsyncQueries();
  ReleaseCoherentQueries();
  AsyncOcclusion = std::move(SetAside.Async);
  CoherentCulling = std::move(SetAside.Coherent);
  SetAside = {};
}

const VisibilityStrategyRecord* FindVisibilityStrategy(const char* name) {
  for (int i = 0; i < VisibilityStrategyCount; ++i) {
    if (std::strcmp(VisibilityStrategies[i].Name, name) == 0) return &VisibilityStrategies[i];
  }
  return nullptr;
}

int StrategyInForce() {
  for (int i = 0; i < VisibilityStrategyCount; ++i)
    if (VisibilityStrategies[i].Step == VisibilityStep) return i;
  return -1;
}

uint32_t QueriesIssuedInForce() {
  const int i = StrategyInForce();
  const uint32_t* count = i < 0 ? nullptr : VisibilityStrategies[i].QueriesIssued;
  return count ? *count : 0;
}
