/*
 * Runs the frame's visibility step and draws the optional views around it. RunVisibilityStep calls
 * the step plainly when no mode is on; otherwise it times it, under the frozen camera if there is
 * one, and then takes the census. DrawViewModes draws what the modes ask for. The device's view
 * and projection carry the camera between these parts, so they must be set before the step runs.
 */
#include "render/view_modes.h"

#include "gfx/device.h"
#include "occlusion/occlusion.h"
#include "occlusion/software_culling.h"
#include "occlusion/visibility_strategy.h"
#include "render/culled_trees.h"
#include "render/detail_choice.h"
#include "render/detail_drawing.h"
#include "render/pass_timer.h"
#include "render/view_drawing.h"

ViewModesRecord ViewModes{};
PanelStepsRecord PanelSteps{};

namespace {

// Outside the timing, from the transforms the step saw.
void TakeCensusWhenWanted() {
  if (!ViewModes.CulledTrees && !ViewModes.Panel) return;
  // RunUnderFrozenCamera has already put the live transforms back, so the frozen pair must be
  // passed explicitly.
  if (ViewModes.CullingCameraFrozen) {
    TakeCullCensus(ViewModes.FrozenView, ViewModes.FrozenProjection);
    return;
  }
  D3DXMATRIX view, projection;
  Device->GetTransform(D3DTS_VIEW, &view);
  Device->GetTransform(D3DTS_PROJECTION, &projection);
  TakeCullCensus(view, projection);
}

// Every strategy reads the camera from the device's view and projection when
// its step runs, so the frozen pair stands in for the live one meanwhile.
void RunUnderFrozenCamera() {
  D3DXMATRIX view, projection;
  Device->GetTransform(D3DTS_VIEW, &view);
  Device->GetTransform(D3DTS_PROJECTION, &projection);
  Device->SetTransform(D3DTS_VIEW, &ViewModes.FrozenView);
  Device->SetTransform(D3DTS_PROJECTION, &ViewModes.FrozenProjection);
  VisibilityStep();
  // Whatever is drawn after the step needs the live camera again.
  Device->SetTransform(D3DTS_VIEW, &view);
  Device->SetTransform(D3DTS_PROJECTION, &projection);
}

}  // namespace

void ToggleCullingCamera() {
  ViewModes.CullingCameraFrozen = !ViewModes.CullingCameraFrozen;
  // Thawing leaves the stored pair alone; the next freeze overwrites it with the transforms then
  // on the device.
  if (!ViewModes.CullingCameraFrozen) return;
  Device->GetTransform(D3DTS_VIEW, &ViewModes.FrozenView);
  Device->GetTransform(D3DTS_PROJECTION, &ViewModes.FrozenProjection);
}

// A new mode that needs the timing or the census must be added here, or RunVisibilityStep takes
// the plain path.
bool AnyViewModeOn() {
  return OtherVisibilityStrategyInForce() || ViewModes.CullingCameraFrozen ||
         ViewModes.BufferInset || ViewModes.Help || ViewModes.CulledTrees || ViewModes.Panel || DetailSettings.On;
}

void RunVisibilityStep() {
  if (!AnyViewModeOn()) {
    VisibilityStep();
    return;
  }
  BeginPassTiming();
  if (ViewModes.CullingCameraFrozen) {
    RunUnderFrozenCamera();
  } else {
    VisibilityStep();
  }
  EndPassTiming();
  TakeCensusWhenWanted();
}

void DrawViewModes() {
  if (ViewModes.CulledTrees) DrawCulledTrees();
  if (DetailSettings.On && DetailSettings.Tinted) DrawTintedLevels();
  if (ViewModes.CullingCameraFrozen)
    DrawFrustumLines(ViewModes.FrozenView, ViewModes.FrozenProjection);
  // The inset comes last and so lies over the tinted levels and frustum lines.
  if (!ViewModes.BufferInset) return;
  // The software strategy's buffer is its own; the target's is the GPU's.
  IDirect3DTexture9* buffer =
      VisibilityStep == RenderSoftwareOcclusion ? SoftwareBufferImage() : OcclusionTarget.Texture;
  if (buffer) DrawBufferInset(buffer, PresentParams.BackBufferWidth, PresentParams.BackBufferHeight);
}

void ReleaseViewModeResources() {
  ReleaseViewDrawing();
  ReleaseCulledTrees();
  if (PanelSteps.Release) PanelSteps.Release();
  ReleasePassTimer();
}
