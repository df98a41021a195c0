/*
 * Ties the visibility strategies together through one table, a row for each. VisibilityStep alone
 * says which is in force; the lookups at the end find its row by comparing function pointers, so
 * no separate index has to be kept in step. The rest makes and releases the objects the strategies
 * need, and parks the state of those that carry visibility between frames.
 */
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

// The strategies that draw nothing of their own show the target's buffer as
// the last pass on it left it.
const VisibilityStrategyRecord VisibilityStrategies[] = {
    {"queries", RenderOcclusion, ReleaseBlockingQuery, &BlockingQueries.Issued, false,
     OcclusionTargetTexture},
    {"frustum", MarkTreesInFrustum, nullptr, nullptr, false, OcclusionTargetTexture},
    {"all", MarkEveryTreeVisible, nullptr, nullptr, false, OcclusionTargetTexture},
    {"async", RenderAsyncOcclusion, ReleaseAsyncQueries, &AsyncOcclusion.QueriesIssued, true,
     OcclusionTargetTexture},
    {"chc", RenderCoherentOcclusion, ReleaseCoherentQueries, &CoherentCulling.QueriesIssued, true,
     OcclusionTargetTexture},
    {"software", RenderSoftwareOcclusion, ReleaseSoftwareCulling, nullptr, false,
     SoftwareBufferImage},
};
const int VisibilityStrategyCount = sizeof VisibilityStrategies / sizeof VisibilityStrategies[0];

// The same function as the first row's Step, so StrategyInForce gives 0 until something else is
// assigned.
void (*VisibilityStep)(const CullingView& view) = RenderOcclusion;

namespace {

struct CarriedVisibilityRecord {
  AsyncOcclusionRecord Async;
  CoherentCullingRecord Coherent;
};
// Filled only between SetCarriedVisibilityAside and PutCarriedVisibilityBack; code working on
// AsyncOcclusion and CoherentCulling does not reach what is parked here.
CarriedVisibilityRecord SetAside{};

}  // namespace

HRESULT CreateOcclusionObjects() {
  CreateBlockingQuery();
  return CreateOcclusionTarget();
}

void ReleaseStrategyObjects() {
  for (const VisibilityStrategyRecord& strategy : VisibilityStrategies)
    if (strategy.Release) strategy.Release();
}

HRESULT ChangeOcclusionSize(uint32_t width, uint32_t height) {
  assert(width >= 1 && height >= 1 && width <= LargestOcclusionSide &&
         height <= LargestOcclusionSide);
  const OcclusionSizeRecord before = OcclusionSize;
  if (width == before.Width && height == before.Height) return S_OK;
  ReleaseOcclusionTarget();
  ReleaseStrategyObjects();
  // Must be set before CreateOcclusionObjects, which takes no size of its own.
  OcclusionSize = {width, height};
  if (SUCCEEDED(CreateOcclusionObjects())) return S_OK;
  // Copied now, since making the old target again below could replace the failure text.
  const std::string why = FailureText();
  ReleaseOcclusionTarget();
  // CreateOcclusionObjects makes the query before the target, so one may exist although the target
  // failed; it goes before the second call makes another.
  ReleaseBlockingQuery();
  OcclusionSize = before;
  CreateOcclusionObjects();
  SetFailureText("cannot make the occlusion buffer at " + std::to_string(width) + "x" +
                 std::to_string(height) + (why.empty() ? "" : ": " + why));
  return E_FAIL;
}

void SetCarriedVisibilityAside() {
  SetAside.Async = std::exchange(AsyncOcclusion, AsyncOcclusionRecord{});
  SetAside.Coherent = std::exchange(CoherentCulling, CoherentCullingRecord{});
  // Set explicitly, so that each run begins from the same random state however far the parked one
  // had got.
  CoherentCulling.RandomState = CoherentRandomStart;
}

void PutCarriedVisibilityBack() {
  // Releasing comes before the moves, which would otherwise overwrite the records of the objects
  // made in between. Without an earlier SetCarriedVisibilityAside this would replace the live
  // state with empty records.
  ReleaseAsyncQueries();
  ReleaseCoherentQueries();
  AsyncOcclusion = std::move(SetAside.Async);
  CoherentCulling = std::move(SetAside.Coherent);
  SetAside = {};
}

const VisibilityStrategyRecord* FindVisibilityStrategy(const char* name) {
  for (int i = 0; i < VisibilityStrategyCount; ++i) {
    // The match is exact, case included: "chc" is found, "CHC" is not. The name must not be null.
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
  // Null both for a step outside the table and for rows that issue no queries, such as "frustum";
  // either way the answer is 0.
  const uint32_t* count = i < 0 ? nullptr : VisibilityStrategies[i].QueriesIssued;
  return count ? *count : 0;
}

IDirect3DTexture9* InsetTextureInForce() {
  const int i = StrategyInForce();
  return i < 0 ? OcclusionTargetTexture() : VisibilityStrategies[i].InsetTexture();
}
