#include "panel/debug_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "camera/camera.h"
#include "camera/camera_pose.h"
#include "gfx/device.h"
#include "occlusion/occlusion.h"
#include "occlusion/visibility_strategy.h"
#include "panel/imgui_drawing.h"
#include "panel/panel_input.h"
#include "panel/panel_plots.h"
#include "render/detail_choice.h"
#include "render/frame_stats.h"
#include "render/frame_timer.h"
#include "scene/scene.h"
#include "view/comparison.h"
#include "view/culled_trees.h"
#include "view/pass_timer.h"
#include "view/view_drawing.h"
#include "view/view_modes.h"

namespace {

constexpr float PanelWidth = 380.0f;     // at most; less in a narrow window
constexpr float PanelWidthShare = 0.4f;  // of the window's width, at most
constexpr float PanelMargin = 10.0f;
constexpr float FirstFrameSeconds = 1.0f / 60.0f;

struct DebugPanelRecord {
  double LastFrame;  // GetTime() at the previous shown frame; 0 before the first
};
DebugPanelRecord DebugPanel{};

void PutOnClipboard(void*, const char* text) { SetClipboardTextA(text); }

void CreateContext() {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing written beside the program
  io.LogFilename = nullptr;
  // Promises that the drawing code adds each command's VtxOffset, as DrawCommands does; ImGui may
  // then put more than 65,536 vertices in one list although its indices have 16 bits.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  io.SetClipboardTextFn = PutOnClipboard;  // Ctrl+C in a field, and the Copy button
  MapPanelKeys();
  io.Fonts->Build();
}

void StrategyControls() {
  const int current = StrategyInForce();
  // A negative index means that the step in force is not in the table; no row of the list is then
  // marked.
  const char* name = current < 0 ? "(another step)" : VisibilityStrategies[current].Name;
  if (ImGui::BeginCombo("Strategy (C)", name)) {
    for (int i = 0; i < VisibilityStrategyCount; ++i) {
      if (ImGui::Selectable(VisibilityStrategies[i].Name, i == current))
        VisibilityStep = VisibilityStrategies[i].Step;
    }
    ImGui::EndCombo();
  }
  // The checkbox flips only this copy, since the change itself is left to ToggleCullingCamera.
  bool frozen = ViewModes.CullingCameraFrozen;
  if (ImGui::Checkbox("Frozen culling camera (F)", &frozen)) ToggleCullingCamera();
  ImGui::Checkbox("Occlusion buffer inset (B)", &ViewModes.BufferInset);
  ImGui::Checkbox("Culled trees (V)", &ViewModes.CulledTrees);
}

// Last in the panel, so that the controls above keep their places.
void DetailControls() {
  bool levels = DetailSettings.On;
  if (ImGui::Checkbox("Levels of detail (O)", &levels)) ToggleDetailLevels();
  ImGui::Checkbox("Levels tinted (N)", &DetailSettings.Tinted);
}

// Typed values take effect on Enter, the step buttons at once.
// The forest's size and seed; a scene file's objects stay as the file placed them.
void ForestControls() {
  if (!SceneSettings.File.empty()) {
    ImGui::TextUnformatted(("Scene file " + SceneSettings.File).c_str());
    return;
  }
  int trees = ForestSettings.Trees;
  unsigned seed = ForestSettings.Seed;
  const unsigned seedStep = 1, seedFastStep = 100;
  const ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue;
  const bool treesChanged = ImGui::InputInt("Trees", &trees, 10, 100, flags);
  const bool seedChanged =
      ImGui::InputScalar("Seed", ImGuiDataType_U32, &seed, &seedStep, &seedFastStep, "%u", flags);
  if (treesChanged || seedChanged) {
    ReplaceForest(std::clamp(trees, 0, MaxTrees), seed);
    ReleaseStrategyObjects();
  }
}

void CountRow(const char* what, long long count) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  ImGui::TextUnformatted(what);
  ImGui::TableNextColumn();
  ImGui::Text("%lld", count);
}

void FrameTable() {
  if (!ImGui::BeginTable("frame", 2, ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg)) return;
  const bool census = CullCensus.Fates.size() == ObjectList.size();
  CountRow("Trees in total", static_cast<long long>(ObjectList.size()));
  CountRow("Outside the frustum", census ? CullCensus.OutsideFrustum : 0);
  CountRow("Hidden by occlusion", census ? CullCensus.Occluded : 0);
  CountRow("Drawn", FrameStats.ObjectsRendered);
  CountRow("Queries issued", FrameStats.QueriesIssued);
  CountRow("Vertices drawn", FrameStats.VertsRendered);
  if (DetailSettings.On) {
    const char* names[DetailLevelCount] = {"At full detail", "At level 1", "At level 2",
                                           "As impostors"};
    for (int k = 0; k < DetailLevelCount; ++k) CountRow(names[k], DetailState.Drawn[k]);
  }
  ImGui::EndTable();
}

// Read-only, so that it can be selected and copied; Copy puts all of it on
// the clipboard.
void PoseLine() {
  const std::string pose = FormatCameraPose(CameraPosition, CameraRotation);
  char text[128] = {};
  // At most 127 characters are copied, so the last zero of the array ends the text even when it is
  // cut.
  std::strncpy(text, pose.c_str(), sizeof text - 1);
  ImGui::InputText("--camera", text, sizeof text, ImGuiInputTextFlags_ReadOnly);
  ImGui::SameLine();
  if (ImGui::Button("Copy")) ImGui::SetClipboardText(pose.c_str());
}

// Top right, as wide as the window's share allows, as tall as its contents
// down to the window's bottom, or to the inset's top while the inset shows;
// what does not fit scrolls. Set every frame, so it follows the window.
void PlacePanel() {
  const UINT width = PresentParams.BackBufferWidth, height = PresentParams.BackBufferHeight;
  const float panelWidth = std::min(PanelWidth, PanelWidthShare * static_cast<float>(width));
  const float bottom =
      ViewModes.BufferInset ? InsetPlacement(width, height).Top : static_cast<float>(height);
  const float tallest = std::max(0.0f, bottom - 2.0f * PanelMargin);
  ImGui::SetNextWindowPos(
      ImVec2(static_cast<float>(width) - panelWidth - PanelMargin, PanelMargin));
  ImGui::SetNextWindowSize(ImVec2(panelWidth, 0.0f));  // a height of 0 fits the contents
  ImGui::SetNextWindowSizeConstraints(ImVec2(panelWidth, 0.0f), ImVec2(panelWidth, tallest));
}

// The sizes offered, the program's among them; a size chosen on the command
// line is shown as it is until another is picked.
constexpr OcclusionSizeRecord OfferedOcclusionSizes[] = {
    {80, 60}, {160, 120}, {320, 240}, {640, 480}, {1280, 960}};

std::string SizeText(const OcclusionSizeRecord& size) {
  return std::to_string(size.Width) + "x" + std::to_string(size.Height);
}

// A pick makes the target and the software strategy's buffer anew at once;
// one that cannot be made says why on stderr and keeps the size it had.
void OcclusionSizeControl() {
  if (!ImGui::BeginCombo("Occlusion buffer", SizeText(OcclusionSize).c_str())) return;
  for (const OcclusionSizeRecord& size : OfferedOcclusionSizes) {
    const bool current = size.Width == OcclusionSize.Width && size.Height == OcclusionSize.Height;
    if (ImGui::Selectable(SizeText(size).c_str(), current) &&
        FAILED(ChangeOcclusionSize(size.Width, size.Height)))
      std::fprintf(stderr, "occlusion-culling: %s\n", FailureText().c_str());
  }
  ImGui::EndCombo();
}

void ComparisonTableRow(const ComparisonRow& row) {
  ImGui::TableNextRow();
  ImGui::TableNextColumn();
  ImGui::TextUnformatted(row.Strategy);
  for (const int count : {row.Kept, row.Needless, row.Missing}) {
    ImGui::TableNextColumn();
    ImGui::Text("%d", count);
  }
  ImGui::TableNextColumn();
  ImGui::Text("%.2f", row.Milliseconds);
  ImGui::TableNextColumn();
  ImGui::Text("%u", row.Queries);
}

// The button, then the last comparison's table, or why it has none.
void ComparisonSection() {
  if (ImGui::Button("Compare here (X)")) RequestComparison();
  if (!Comparison.Failure.empty()) {
    ImGui::TextWrapped("No comparison: %s", Comparison.Failure.c_str());
    return;
  }
  if (Comparison.Rows.empty()) return;
  ImGui::SameLine();
  ImGui::TextWrapped(
      "%s", Comparison.Frozen ? "at the frozen culling camera" : ("at " + Comparison.Pose).c_str());
  const ImGuiTableFlags flags =
      ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit;
  if (ImGui::BeginTable("comparison", 6, flags)) {
    for (const char* heading : {"strategy", "kept", "needless", "missing", "ms", "queries"})
      ImGui::TableSetupColumn(heading);
    ImGui::TableHeadersRow();
    for (const ComparisonRow& row : Comparison.Rows) ComparisonTableRow(row);
    ImGui::EndTable();
  }
  ImGui::TextWrapped(
      "Against every bounding mesh drawn, each counted alone; async and chc "
      "after %d steps here; ms by the processor's counter.",
      ComparisonLeadInSteps);
}

void BuildPanel(double now) {
  PlacePanel();
  if (ImGui::Begin("Debug panel (G)")) {
    StrategyControls();
    ImGui::Separator();
    ForestControls();
    ImGui::Separator();
    DrawPanelPlot(now);
    ImGui::Separator();
    FrameTable();
    PoseLine();
    OcclusionSizeControl();
    ImGui::Separator();
    ComparisonSection();
    ImGui::Separator();
    DetailControls();
  }
  ImGui::End();
}

}  // namespace

void ToggleDebugPanel() {
  ViewModes.Panel = !ViewModes.Panel;
  if (!ViewModes.Panel) return;
  if (!ImGui::GetCurrentContext()) CreateContext();
  // Makes the next drawn frame count as a first one, so the time spent hidden is not taken for one
  // long frame.
  DebugPanel.LastFrame = 0.0;
  ClearPanelSamples();
}

void DrawDebugPanel() {
  if (!ViewModes.Panel) return;
  const double now = GetTime();
  const bool first = DebugPanel.LastFrame == 0.0 || now <= DebugPanel.LastFrame;
  const float seconds = first ? FirstFrameSeconds : static_cast<float>(now - DebugPanel.LastFrame);
  DebugPanel.LastFrame = now;
  if (!first) RecordPanelSample(now, 1000.0f * seconds, PassTime.Milliseconds, StrategyInForce());

  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(PresentParams.BackBufferWidth),
                          static_cast<float>(PresentParams.BackBufferHeight));
  io.DeltaTime = seconds;
  MakeImGuiFontTexture();
  ImGui::NewFrame();
  BuildPanel(now);
  ImGui::Render();
  DrawImGuiData(ImGui::GetDrawData());
}

void ReleaseDebugPanelResources() { ReleaseImGuiDrawing(); }

void ShutDownDebugPanel() {
  if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
}
