// The settable clock behind the performance counter.
#include <cmath>

#include "platform/null/null_platform.h"
#include "platform/null/platform_reset.h"

namespace null_platform {
namespace {

LONGLONG Ticks = 0;
LONGLONG TicksPerRead = 0;

// Rounds to the nearest tick. AdvanceTime rounds each step by itself, so many tiny steps can drift
// from their sum, and a step under half a tick adds nothing.
LONGLONG ToTicks(double seconds) {
  return static_cast<LONGLONG>(std::llround(seconds * static_cast<double>(TicksPerSecond)));
}

}  // namespace

void SetTime(double seconds) { Ticks = ToTicks(seconds); }

void AdvanceTime(double seconds) { Ticks += ToTicks(seconds); }

void SetTimeStepPerRead(double seconds) { TicksPerRead = ToTicks(seconds); }

void ResetClock() {
  Ticks = 0;
  TicksPerRead = 0;
}

}  // namespace null_platform

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!frequency) return FALSE;
  frequency->QuadPart = null_platform::TicksPerSecond;
  return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!count) return FALSE;
  // The reader gets the time before the step: at 100 ticks with 5 per read, two reads give 100 and
  // 105.
  count->QuadPart = null_platform::Ticks;
  null_platform::Ticks += null_platform::TicksPerRead;
  return TRUE;
}
