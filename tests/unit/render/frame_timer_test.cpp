// The frame-rate count against the settable clock. The timer keeps its
// first-call state for the life of the process, so each test first brings it
// to a known point: a call long after any interval began ends that interval
// (or opens the first one) and starts a new one at that moment.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/null/null_platform.h"
#include "render/frame_timer.h"

namespace {

double Now = 0.0;

void CallAt(double seconds) {
  Now = seconds;
  null_platform::SetTime(seconds);
  UpdateFps();
}

void StartIntervalAt(double seconds) {
  CallAt(seconds);
  ASSERT_EQ(FrameCount, 2);
}

TEST(Timer, Reads300UntilTheFirstIntervalEnds) {
  if (FrameCount != 1) GTEST_SKIP() << "needs a process in which no frame was counted yet";
  for (double t : {0.0, 0.25, 0.5, 1.0}) {
    CallAt(t);
    EXPECT_EQ(CurrentFps, 300.0f);
  }
  CallAt(1.25);
  EXPECT_EQ(CurrentFps, 5.0f);
}

TEST(Timer, CallsEvery300MillisecondsGive5) {
  StartIntervalAt(Now + 10.0);
  const double start = Now;
  for (int call = 1; call <= 3; ++call) {
    CallAt(start + 0.3 * call);
    EXPECT_EQ(FrameCount, 2 + call);
  }
  CallAt(start + 1.2);
  EXPECT_EQ(CurrentFps, 5.0f);
  EXPECT_EQ(FrameCount, 2);
}

TEST(Timer, CallsEveryThreeSecondsGive2AndStayThere) {
  StartIntervalAt(Now + 10.0);
  for (int call = 1; call <= 3; ++call) {
    CallAt(Now + 3.0);
    EXPECT_EQ(CurrentFps, 2.0f);
  }
}

TEST(Timer, ExactlyOneSecondContinuesTheInterval) {
  // Whole and quarter seconds are exact in the float start.
  const double start = std::ceil(Now) + 16.0;
  StartIntervalAt(start);
  CallAt(start + 1.0);
  EXPECT_EQ(FrameCount, 3);
  CallAt(start + 1.25);
  EXPECT_EQ(CurrentFps, 3.0f);
  EXPECT_EQ(FrameCount, 2);
}

}  // namespace
