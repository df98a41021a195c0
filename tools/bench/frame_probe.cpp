/*
 * Times a frame by hooking FrameStepEnded around a RenderFrame call and keeping the clock at the
 * end of each step in StepEnd. TimeOneFrame waits for the GL at each boundary, while LoopFrame
 * notes just Present and measures from the Present before it, which StartLoop has to seed. The
 * state is shared and static, so the two can't be nested or run from several threads.
 */
#include "frame_probe.h"

#include <epoxy/gl.h>

#include <chrono>

#include "app/window.h"
#include "frame/frame.h"

namespace {

using Clock = std::chrono::steady_clock;

// Relies on Present being the last FrameStep, and on the steps being numbered in the order they
// run.
constexpr int StepCount = static_cast<int>(FrameStep::Present) + 1;
Clock::time_point StepEnd[StepCount];
std::function<void()> BeforePresent;
Clock::duration Untimed{};  // what BeforePresent took

void RecordStep(FrameStep step) {
  // Without the wait, work still queued in the GL would be charged to a later step.
  glFinish();
  const Clock::time_point end = Clock::now();
  StepEnd[static_cast<int>(step)] = end;
  if (step != FrameStep::Overlay || !BeforePresent) return;
  BeforePresent();
  // Counted from the overlay's end, so the callback's whole time can be taken off Present.
  Untimed = Clock::now() - end;
}

double Milliseconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

Clock::time_point LastPresent;

void RecordPresent(FrameStep step) {
  if (step == FrameStep::Present) StepEnd[static_cast<int>(step)] = Clock::now();
}

}  // namespace

void StartLoop() { LastPresent = Clock::now(); }

double LoopFrame() {
  FrameStepEnded = RecordPresent;
  RenderFrame(KeyStateTable);
  FrameStepEnded = nullptr;
  const Clock::time_point present = StepEnd[static_cast<int>(FrameStep::Present)];
  const double since = Milliseconds(LastPresent, present);
  LastPresent = present;
  return since;
}

FrameTimes TimeOneFrame(const std::function<void()>& beforePresent) {
  const Clock::time_point start = Clock::now();
  // Gives a step that never reports a known old time, which the loop below raises to its
  // predecessor's end.
  for (Clock::time_point& end : StepEnd) end = start;
  BeforePresent = beforePresent;
  Untimed = {};
  FrameStepEnded = RecordStep;
  RenderFrame(KeyStateTable);
  FrameStepEnded = nullptr;
  BeforePresent = nullptr;
  StepEnd[static_cast<int>(FrameStep::Present)] -= Untimed;
  // A step that did not run (the scene failed to begin) takes no time.
  for (int i = 1; i < StepCount; ++i) {
    // If one step ends at 2 ms and the next never reports, its 0 becomes 2 and its duration comes
    // out as 0.
    if (StepEnd[i] < StepEnd[i - 1]) StepEnd[i] = StepEnd[i - 1];
  }
  const auto at = [](FrameStep step) { return StepEnd[static_cast<int>(step)]; };
  FrameTimes times{};
  times.frame = Milliseconds(start, at(FrameStep::Present));
  times.camera = Milliseconds(start, at(FrameStep::Camera));
  times.occlusion = Milliseconds(at(FrameStep::Camera), at(FrameStep::Visibility));
  times.scene = Milliseconds(at(FrameStep::Visibility), at(FrameStep::Scene));
  times.overlay = Milliseconds(at(FrameStep::Scene), at(FrameStep::Overlay));
  times.present = Milliseconds(at(FrameStep::Overlay), at(FrameStep::Present));
  return times;
}
