/*
 * Runs the visibility strategies one after another on the same culling view and records for each
 * the objects kept, the errors against a measured reference and the time taken. RequestComparison
 * just sets a flag; the next CompareWhenAsked does the work, then puts back the visible flags and
 * the strategy in force, which the runs overwrite.
 */
#include "view/comparison.h"

#include "camera/camera.h"
#include "camera/camera_pose.h"
#include "occlusion/visibility_reference.h"
#include "occlusion/visibility_strategy.h"
#include "render/frame_timer.h"
#include "scene/scene.h"
#include "view/view_modes.h"

ComparisonRecord Comparison{};

namespace {

std::vector<bool> VisibleFlags() {
  std::vector<bool> flags;
  for (const SceneObject& tree : ObjectList) flags.push_back(tree.Visible);
  return flags;
}

void SetVisibleFlags(const std::vector<bool>& flags) {
  // Needs one flag per object, in the order VisibleFlags read them, with ObjectList unchanged in
  // between.
  for (size_t i = 0; i < ObjectList.size(); ++i) ObjectList[i].Visible = flags[i];
}

ComparisonRow RunOnce(const VisibilityStrategyRecord& strategy, const CullingView& view,
                      const VisibilityReference& reference) {
  VisibilityStep = strategy.Step;
  // A strategy that carries visibility from step to step gets its lead-in steps before the clock
  // starts, so they do not count in its time.
  if (strategy.CarriesVisibility)
    for (int i = 0; i < ComparisonLeadInSteps; ++i) strategy.Step(view);
  const double start = GetTime();
  strategy.Step(view);
  const double seconds = GetTime() - start;
  const VisibilityErrors errors = CompareWithReference(reference);
  int kept = 0;
  for (const SceneObject& tree : ObjectList) kept += tree.Visible ? 1 : 0;
  return {strategy.Name,
          kept,
          static_cast<int>(errors.needless.size()),
          static_cast<int>(errors.missing.size()),
          1000.0 * seconds,
          strategy.QueriesIssued ? *strategy.QueriesIssued : 0};
}

void CompareStrategies(const CullingView& view) {
  Comparison.Rows.clear();
  VisibilityReference reference;
  if (FAILED(MeasureVisibilityReference(view, &reference))) {
    Comparison.Failure = FailureText();
    return;
  }
  Comparison.Failure.clear();
  // Done after the reference has succeeded, so the early return above has nothing to put back.
  SetCarriedVisibilityAside();
  for (int i = 0; i < VisibilityStrategyCount; ++i)
    Comparison.Rows.push_back(RunOnce(VisibilityStrategies[i], view, reference));
  PutCarriedVisibilityBack();
}

}  // namespace

void RequestComparison() { Comparison.Asked = true; }

void CompareWhenAsked(const CullingView& camera) {
  if (!Comparison.Asked) return;
  // Cleared first, so one request gives one comparison even if the reference fails.
  Comparison.Asked = false;
  Comparison.Frozen = ViewModes.CullingCameraFrozen;
  Comparison.Pose = FormatCameraPose(CameraPosition, CameraRotation);
  void (*const inForce)(const CullingView&) = VisibilityStep;
  // Copied before the runs, which rewrite Visible on the live objects.
  const std::vector<bool> flags = VisibleFlags();
  CullingView culling = ChosenCullingView(camera);
  culling.SaveBuffer = false;
  CompareStrategies(culling);
  if (!culling.OnDevice) SetViewTransforms(camera);
  SetVisibleFlags(flags);
  VisibilityStep = inForce;
}
