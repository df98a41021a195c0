/*
 * Keeps a short history of frame and visibility-step times and draws it as two curves on a shared,
 * self-scaling axis. RecordPanelSample appends to the PanelSamples queue and drops what has grown
 * too old; DrawPanelPlot only reads it, and ClearPanelSamples empties it. Samples must be recorded
 * in rising time order, since expiry looks only at the front and the curves join neighbours in the
 * queue. Both functions take the current time from the caller, and it must come from the same
 * clock.
 */
#include "panel/panel_plots.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

#include "occlusion/visibility_strategy.h"

namespace {

constexpr double PlotSeconds = 5.0;
constexpr float PlotHeight = 120.0f;
constexpr float MostMilliseconds = 1e6f;
constexpr ImU32 FrameColour = IM_COL32(255, 255, 255, 255);
constexpr ImU32 PassColour = IM_COL32(80, 230, 80, 255);
constexpr ImU32 ChangeColour = IM_COL32(255, 220, 0, 255);
constexpr ImU32 BackColour = IM_COL32(20, 20, 30, 200);

struct PanelSample {
  double Time;
  float FrameMs, PassMs;
  int Strategy;
};
std::deque<PanelSample> PanelSamples;

// A round top for the time axis: the next of 1, 2, 5 times a power of ten.
float AxisTop(float highest) {
  // NaN fails every comparison, so without this cap the search below would never find a step high
  // enough and would not end.
  if (!(highest <= MostMilliseconds)) highest = MostMilliseconds;  // NaN too
  // For 17 the candidates run 1, 2, 5, 10, 20 and 20 is returned. With no samples the highest is 0
  // and the top is 1, so the result is never zero and can be divided by.
  for (float power = 1.0f;; power *= 10.0f) {
    for (const float step : {1.0f, 2.0f, 5.0f})
      if (step * power >= highest) return step * power;
  }
}

const char* StrategyLabel(int strategy) {
  return strategy >= 0 && strategy < VisibilityStrategyCount ? VisibilityStrategies[strategy].Name
                                                             : "(another step)";
}

}  // namespace

void RecordPanelSample(double now, float frameMs, float passMs, int strategy) {
  PanelSamples.push_back({now, frameMs, passMs, strategy});
  while (!PanelSamples.empty() && PanelSamples.front().Time < now - PlotSeconds)
    PanelSamples.pop_front();
}

void ClearPanelSamples() { PanelSamples.clear(); }

void DrawPanelPlot(double now) {
  float highest = 0.0f;
  for (const PanelSample& s : PanelSamples) highest = std::max({highest, s.FrameMs, s.PassMs});
  const float top = AxisTop(highest);
  ImGui::Text("Last %.0f s, 0 to %g ms:", PlotSeconds, static_cast<double>(top));
  ImGui::TextColored(ImColor(FrameColour), "frame");
  ImGui::SameLine();
  ImGui::TextColored(ImColor(PassColour), "visibility step");
  ImGui::SameLine();
  ImGui::TextColored(ImColor(ChangeColour), "| strategy change");

  const ImVec2 origin = ImGui::GetCursorScreenPos();
  // The floor of 50 keeps the plot drawable in a very narrow window.
  const float width = std::max(ImGui::GetContentRegionAvail().x, 50.0f);
  // Drawing through the draw list does not move ImGui's cursor; the dummy item claims the space so
  // that later items land below the plot. The origin has to be read before it.
  ImGui::Dummy(ImVec2(width, PlotHeight));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(origin, ImVec2(origin.x + width, origin.y + PlotHeight), BackColour);
  const auto at = [&](double time, float ms) {
    // Age sets the x position: a sample taken now is at the right edge, one 2.5 s old in the
    // middle, one 5 s old at the left edge.
    const float x = origin.x + width * static_cast<float>(1.0 - (now - time) / PlotSeconds);
    return ImVec2(x, origin.y + PlotHeight * (1.0f - std::min(ms / top, 1.0f)));
  };
  std::vector<ImVec2> frame, pass;
  for (size_t i = 0; i < PanelSamples.size(); ++i) {
    const PanelSample& s = PanelSamples[i];
    frame.push_back(at(s.Time, s.FrameMs));
    pass.push_back(at(s.Time, s.PassMs));
    // The mark stands at the first sample of the new strategy; the oldest sample has no
    // predecessor to differ from and gets none.
    if (i > 0 && PanelSamples[i - 1].Strategy != s.Strategy) {
      const float x = at(s.Time, 0.0f).x;
      draw->AddLine(ImVec2(x, origin.y), ImVec2(x, origin.y + PlotHeight), ChangeColour);
      draw->AddText(ImVec2(x + 2.0f, origin.y + 2.0f), ChangeColour, StrategyLabel(s.Strategy));
    }
  }
  // The curves are added after the loop so that they lie over the change marks.
  draw->AddPolyline(frame.data(), static_cast<int>(frame.size()), FrameColour, 0, 1.0f);
  draw->AddPolyline(pass.data(), static_cast<int>(pass.size()), PassColour, 0, 1.0f);
}
