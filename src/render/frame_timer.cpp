#include "render/frame_timer.h"

#include "gfx/win32.h"

float CurrentFps = 300.0f;
int32_t FrameCount = 1;

// Seconds are counted from the first reading rather than from the counter's
// own origin (often the boot): the interval start is stored as a float, whose
// resolution would coarsen to whole seconds on a machine up for months.
double GetTime() {
  static bool frequencyRead = false;
  static int64_t counterFrequency = 0;
  static int64_t counterOrigin = 0;
  LARGE_INTEGER count{};
  if (!frequencyRead) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    counterFrequency = frequency.QuadPart;
    QueryPerformanceCounter(&count);
    counterOrigin = count.QuadPart;
    frequencyRead = true;
  }
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart - counterOrigin) /
         static_cast<double>(counterFrequency);
}

float FrameSeconds() { return 1.0f / CurrentFps; }

// The interval start is kept as a float; the difference is taken in double
// so that the comparison with 1.0 loses nothing beyond that rounding.
void UpdateFps() {
  static bool started = false;
  static float intervalStart = 0.0f;
  if (!started) {
    intervalStart = static_cast<float>(GetTime());
    started = true;
  }
  if (GetTime() - static_cast<double>(intervalStart) > 1.0) {
    CurrentFps = static_cast<float>(FrameCount);
    FrameCount = 1;
    intervalStart = static_cast<float>(GetTime());
  }
  FrameCount = FrameCount + 1;
}
