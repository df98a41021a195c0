/*
 * Runs each visibility strategy on the same view and records what it kept, where it differs from a
 * measured reference, its time and its queries. RequestComparison raises a flag, and the next
 * CompareWhenAsked does the work, then puts back the transforms, visible flags and step that the
 * runs overwrote.
 */
#include "render/comparison.h"

#include "camera/camera.h"
#include "camera/camera_pose.h"
#include "gfx/device.h"
#include "occlusion/visibility_reference.h"
#include "occlusion/visibility_strategy.h"
#include "render/frame_timer.h"
#include "render/view_modes.h"
#include "scene/scene.h"

ComparisonRecord Comparison{};

namespace {

std::vector<bool> VisibleFlags() {
  std::vector<bool> flags;
  for (const SceneObject& tree : ObjectList) flags.push_back(tree.Visible);
  return flags;
}

void SetVisibleFlags(const std::vector<bool>& flags) {
  // Matched by index, so ObjectList must keep its size and order since VisibleFlags.
  for (size_t i = 0; i < ObjectList.size(); ++i) ObjectList[i].Visible = flags[i];
}

ComparisonRow RunOnce(const VisibilityStrategyRecord& strategy,
                      const VisibilityReference& reference) {
  VisibilityStep = strategy.Step;
  // A strategy that builds on earlier results gets untimed steps first, so the timed one does not
  // start cold.
  if (CarriesVisibilityOver(strategy))
    for (int i = 0; i < ComparisonLeadInSteps; ++i) strategy.Step();
  const double start = GetTime();
  strategy.Step();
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

// With the culling camera's view and projection on the device.
void CompareStrategies() {
  // Cleared before measuring, so a failed reference leaves no rows beside its failure text.
  Comparison.Rows.clear();
  VisibilityReference reference;
  if (FAILED(MeasureVisibilityReference(&reference))) {
    Comparison.Failure = FailureText();
    return;
  }
  Comparison.Failure.clear();
  SetCarriedVisibilityAside();
  for (int i = 0; i < VisibilityStrategyCount; ++i)
    Comparison.Rows.push_back(RunOnce(VisibilityStrategies[i], reference));
  PutCarriedVisibilityBack();
}

}  // namespace

void RequestComparison() { Comparison.Asked = true; }

void CompareWhenAsked() {
  if (!Comparison.Asked) return;
  // Several requests before this call give one comparison.
  Comparison.Asked = false;
  Comparison.Frozen = ViewModes.CullingCameraFrozen;
  Comparison.Pose = FormatCameraPose(CameraPosition, CameraRotation);
  HRESULT (*const inForce)() = VisibilityStep;
  const std::vector<bool> flags = VisibleFlags();
  D3DXMATRIX view, projection;
  Device->GetTransform(D3DTS_VIEW, &view);
  Device->GetTransform(D3DTS_PROJECTION, &projection);
  // The frozen camera's transforms go on the device before both the reference and the strategies,
  // so they judge the same view.
  if (Comparison.Frozen) {
    Device->SetTransform(D3DTS_VIEW, &ViewModes.FrozenView);
    Device->SetTransform(D3DTS_PROJECTION, &ViewModes.FrozenProjection);
  }
  CompareStrategies();
  Device->SetTransform(D3DTS_VIEW, &view);
  Device->SetTransform(D3DTS_PROJECTION, &projection);
  SetVisibleFlags(flags);
  VisibilityStep = inForce;
}
