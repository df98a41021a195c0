/*
 * Ties each strategy's name to the function that runs it in a single table, which the lookup by
 * name searches from the top and the debug panel lists by index.
 */
#include "occlusion/visibility_strategy.h"

#include <cstring>

#include "occlusion/async_queries.h"
#include "occlusion/coherent_culling.h"
#include "occlusion/frustum_culling.h"
#include "occlusion/occlusion.h"
#include "occlusion/software_culling.h"

const VisibilityStrategyRecord VisibilityStrategies[] = {
    {"queries", RenderOcclusion},
    {"frustum", MarkTreesInFrustum},
    {"all", MarkEveryTreeVisible},
    {"async", RenderAsyncOcclusion},
    {"chc", RenderCoherentOcclusion},
    {"software", RenderSoftwareOcclusion},
};
// Counted from the table itself, so a new row needs no change here: the six rows above give 6.
const int VisibilityStrategyCount = sizeof VisibilityStrategies / sizeof VisibilityStrategies[0];

void ReleaseStrategyQueries() {
  ReleaseAsyncQueries();
  ReleaseCoherentQueries();
  ReleaseSoftwareCulling();
}

const VisibilityStrategyRecord* FindVisibilityStrategy(const char* name) {
  for (int i = 0; i < VisibilityStrategyCount; ++i) {
    if (std::strcmp(VisibilityStrategies[i].Name, name) == 0) return &VisibilityStrategies[i];
  }
  return nullptr;
}
