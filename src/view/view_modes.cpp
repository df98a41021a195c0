/*
 * Runs the frame's visibility step and the drawing that follows under the modes held in ViewModes.
 * RunVisibilityStep picks the culling view, times the step and takes the census; DrawViewModes
 * later draws from that census and the frozen matrices, so it belongs after the step in a frame.
 */
#include "view/view_modes.h"

#include "gfx/device.h"
#include "occlusion/visibility_strategy.h"
#include "render/detail_choice.h"
#include "view/culled_trees.h"
#include "view/pass_timer.h"
#include "view/tinted_levels.h"
#include "view/view_drawing.h"

ViewModesRecord ViewModes{};

namespace {

// Outside the timing, from the view the step saw.
void TakeCensusWhenWanted(const CullingView& culling) {
  if (ViewModes.CulledTrees || ViewModes.Panel) TakeCullCensus(culling);
}

}  // namespace

void ToggleCullingCamera() {
  ViewModes.CullingCameraFrozen = !ViewModes.CullingCameraFrozen;
  if (!ViewModes.CullingCameraFrozen) return;
  // Read on freezing alone; thawing leaves the stored matrices unused until the next freeze
  // replaces them.
  const CullingView last = DeviceCullingView(false);
  ViewModes.FrozenView = last.View;
  ViewModes.FrozenProjection = last.Projection;
}

bool AnyViewModeOn() {
  return OtherVisibilityStrategyInForce() || ViewModes.CullingCameraFrozen ||
         ViewModes.BufferInset || ViewModes.Help || ViewModes.CulledTrees || ViewModes.Panel ||
         DetailSettings.On;
}

CullingView ChosenCullingView(const CullingView& camera) {
  if (!ViewModes.CullingCameraFrozen) return camera;
  return CullingViewOf(ViewModes.FrozenView, ViewModes.FrozenProjection, camera.SaveBuffer);
}

void RunVisibilityStep(const CullingView& camera) {
  if (!AnyViewModeOn()) {
    VisibilityStep(camera);
    return;
  }
  const CullingView culling = ChosenCullingView(camera);
  BeginPassTiming();
  VisibilityStep(culling);
  // The scene is drawn from the camera even when culling used another view, so its transforms must
  // return before any drawing.
  if (!culling.OnDevice) SetViewTransforms(camera);
  EndPassTiming();
  TakeCensusWhenWanted(culling);
}

void DrawViewModes() {
  if (ViewModes.CulledTrees) DrawCulledTrees();
  if (DetailSettings.On && DetailSettings.Tinted) DrawTintedLevels();
  if (ViewModes.CullingCameraFrozen)
    DrawFrustumLines(ViewModes.FrozenView, ViewModes.FrozenProjection);
  if (!ViewModes.BufferInset) return;
  // With no picture to show, the inset is left out.
  IDirect3DTexture9* buffer = InsetTextureInForce();
  if (buffer)
    DrawBufferInset(buffer, PresentParams.BackBufferWidth, PresentParams.BackBufferHeight);
}
