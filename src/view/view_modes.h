// The modes a user switches on with the live keys, to watch the culling work:
// another visibility strategy, a frozen culling camera, the occlusion buffer
// as an inset, the help block, the culled trees, the debug panel and the
// levels of detail (detail_choice.h). With all
// of them off the frame is exactly the program's own.
#pragma once

#include "gfx/d3dx9.h"
#include "occlusion/culling_view.h"

struct ViewModesRecord {
  // While set, the visibility step is handed the view of FrozenView and
  // FrozenProjection instead of the camera's, and the frame draws their
  // frustum.
  bool CullingCameraFrozen;
  D3DXMATRIX FrozenView;
  D3DXMATRIX FrozenProjection;
  bool BufferInset;  // the occlusion buffer drawn in the bottom-right corner
  bool Help;         // the help block listing every key
  bool CulledTrees;  // the trees the visibility step hid, in wireframe
  bool Panel;        // the debug panel
};
extern ViewModesRecord ViewModes;

// The visibility step after the one in force, in the strategies' order, and
// back to the first after the last. A step that is not one of the
// strategies goes on to the first.
void CycleVisibilityStrategy();
// The name of the strategy in force; null when the step is none of them.
const char* VisibilityStrategyName();
// True while the step is one of the strategies but the first, the program's
// own pass. A step a measurement put in place is none of them.
bool OtherVisibilityStrategyInForce();
// Freezes the culling camera at the view and projection the device holds
// (the last frame's camera, DeviceCullingView), or thaws it.
void ToggleCullingCamera();
// True while a mode is on: a strategy other than the first, any of the
// record's, or the levels of detail (DetailSettings.On).
bool AnyViewModeOn();

// The culling view the modes choose from the camera's: the frozen camera's
// while it is frozen (asking for the buffer as the camera's view does),
// the camera's otherwise.
CullingView ChosenCullingView(const CullingView& camera);
// The frame's visibility step, handed the camera's view: as it stands while
// no mode is on; otherwise timed, under the chosen view, with the camera's
// transforms back on the device afterwards when that was another; followed
// by the census of the hidden trees while the culled trees or the panel are
// shown.
void RunVisibilityStep(const CullingView& camera);
// In the main scene after the trees: the culled trees while they are shown,
// the levels tinted while the levels of detail are on and tinted,
// the frozen camera's frustum while it is frozen, then the occlusion buffer's
// inset while that is on. The inset shows the strategy's own picture of its
// buffer (InsetTextureInForce).
void DrawViewModes();
