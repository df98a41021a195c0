/*
 * Runs one frame from camera to Present. The camera and the World matrices come first because the
 * culling view and the visibility step work from them; drawing then goes by each tree's Visible
 * flag. FrameStats is zeroed at the start, filled along the way and printed by the overlay, so the
 * overlay has to follow the trees.
 */
#include "frame/frame.h"

#include "camera/camera.h"
#include "camera/camera_recording.h"
#include "frame/stats_overlay.h"
#include "gfx/device.h"
#include "occlusion/culling_view.h"
#include "occlusion/visibility_strategy.h"
#include "panel/debug_panel.h"
#include "render/detail_choice.h"
#include "render/detail_drawing.h"
#include "render/frame_timer.h"
#include "render/impostors.h"
#include "render/screenshot.h"
#include "scene/scene.h"
#include "view/comparison.h"
#include "view/culled_trees.h"
#include "view/pass_timer.h"
#include "view/view_drawing.h"
#include "view/view_modes.h"

void (*FrameStepEnded)(FrameStep step) = nullptr;

namespace {

constexpr D3DCOLOR ClearRed = 0xFFFF0000;

void StepEnded(FrameStep step) {
  if (FrameStepEnded) FrameStepEnded(step);
}

void SetTextureAddressing(DWORD mode) {
  Device->SetSamplerState(0, D3DSAMP_ADDRESSU, mode);
  Device->SetSamplerState(0, D3DSAMP_ADDRESSV, mode);
}

void DrawVisibleTrees() {
  for (size_t i = 0; i < ObjectList.size(); ++i) {
    SceneObject& tree = ObjectList[i];
    if (!tree.Visible) continue;
    // With levels of detail on, the tree is handed over by its index and the counting below is
    // skipped; the queued impostors follow once, after the loop.
    if (DetailSettings.On) {
      DrawAtDetailLevel(i);
      continue;
    }
    tree.Mesh->Render(Device, tree.World);
    FrameStats.VertsRendered += tree.Mesh->VertexCount;
    FrameStats.TrianglesRendered += tree.Mesh->MeshObject->GetNumFaces();
    FrameStats.ObjectsRendered += 1;
  }
  if (DetailSettings.On) DrawQueuedImpostors();
}

void DrawScene() {
  Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, ClearRed, 1.0f, 0);
  // Clamping stops filtering at a sky texture's edge from blending in the opposite edge; wrapping
  // is set again before the terrain and trees, which draw under it.
  SetTextureAddressing(D3DTADDRESS_CLAMP);
  if (SkyboxMesh) SkyboxMesh->RenderAt(Device, 0.0f, 0.0f, 0.0f);
  SetTextureAddressing(D3DTADDRESS_WRAP);
  if (TerrainMesh) TerrainMesh->RenderAt(Device, 0.0f, 0.0f, 0.0f);
  DrawVisibleTrees();
  DrawViewModes();
  StepEnded(FrameStep::Scene);
  DrawStats();
  DrawDebugPanel();
  StepEnded(FrameStep::Overlay);
}

}  // namespace

void RenderFrame(const uint8_t keys[256]) {
  FrameStats = {};
  UpdateCamera(FrameSeconds(), keys);
  RecordCameraPose();
  PlaceWorldMatrices();
  StepEnded(FrameStep::Camera);
  const CullingView camera = DeviceCullingView(keys[static_cast<unsigned char>('M')] != 0);
  CompareWhenAsked(camera);
  RunVisibilityStep(camera);
  FrameStats.QueriesIssued = QueriesIssuedInForce();
  if (DetailSettings.On) PrepareDetailDrawing(camera);
  StepEnded(FrameStep::Visibility);
  // If BeginScene fails, nothing is drawn and the Scene and Overlay steps go unreported, but
  // Present and the frame count still run.
  if (SUCCEEDED(Device->BeginScene())) {
    DrawScene();
    Device->EndScene();
  }
  // Comes before Present, after which Direct3D 9 need not keep the back buffer's contents.
  SaveRequestedScreenshot();
  Device->Present(nullptr, nullptr, nullptr, nullptr);
  StepEnded(FrameStep::Present);
  UpdateFps();
}

void ReleaseViewModeResources() {
  ReleaseViewDrawing();
  ReleaseCulledTrees();
  ReleaseDebugPanelResources();
  ReleasePassTimer();
}
