#include "occlusion/visibility_strategy.h"

#include <cstring>

#include "occlusion/frustum_culling.h"
#include "occlusion/occlusion.h"
#include "scene/scene.h"

namespace {

// The reference every culled frame is compared with: no culling at all.
HRESULT MarkEveryTreeVisible() {
  for (SceneObject& tree : ObjectList) tree.Visible = true;
  return S_OK;
}

}  // namespace

const VisibilityStrategyRecord VisibilityStrategies[] = {
    {"queries", RenderOcclusion},
    {"frustum", MarkTreesInFrustum},
    {"all", MarkEveryTreeVisible},
};
const int VisibilityStrategyCount = sizeof VisibilityStrategies / sizeof VisibilityStrategies[0];

const VisibilityStrategyRecord* FindVisibilityStrategy(const char* name) {
  for (int i = 0; i < VisibilityStrategyCount; ++i) {
    if (std::strcmp(VisibilityStrategies[i].Name, name) == 0) return &VisibilityStrategies[i];
  }
  return nullptr;
}
