// Compare here (X, and the debug panel's button): every visibility strategy
// run once in turn at the culling camera (the frozen one while F holds it,
// the frame's camera otherwise), each judged against the visibility
// reference there (occlusion/visibility_reference.h), the one the benchmark
// uses. The strategy in force, the trees' flags and what async and chc
// carry from frame to frame are as they were afterwards, so the frame goes
// on as it would have.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "occlusion/culling_view.h"

struct ComparisonRow {
  const char* Strategy;
  int Kept;             // trees the step kept
  int Needless;         // kept, with no frontmost sample and not at the eye
  int Missing;          // hidden, with a frontmost sample or at the eye
  double Milliseconds;  // the step's time by the performance counter
  uint32_t Queries;     // occlusion queries the step issued
};

struct ComparisonRecord {
  bool Asked;                       // to run at the next visibility step
  std::vector<ComparisonRow> Rows;  // the last comparison's, in the strategies' order
  bool Frozen;                      // it ran at the frozen culling camera
  std::string Pose;                 // else the camera's pose then, as --camera reads it
  std::string Failure;              // why the last one has no rows; empty when it has
};
extern ComparisonRecord Comparison;

// Steps of async and chc at the pose before the one measured, the number of
// frames the benchmark leads them in with: from a cold start their first step
// keeps every tree.
constexpr int ComparisonLeadInSteps = 3;

// Asks for a comparison at the next frame's visibility step.
void RequestComparison();
// In the frame, before its visibility step, handed the camera's view: the
// comparison asked for, if one was, at the culling view the view modes
// choose (ChosenCullingView), the buffer not saved; the camera's transforms
// are back on the device afterwards.
void CompareWhenAsked(const CullingView& camera);
