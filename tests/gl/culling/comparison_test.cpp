// Compare here on the real device: at each forest pose, every strategy's
// kept, needless and missing trees as the benchmark counts them from a frame
// of that strategy at the pose, and the frame after the comparison as it
// would have been without it.
#include <string>
#include <vector>

#include "app/window.h"
#include "frame/frame.h"
#include "gfx/device.h"
#include "occlusion/async_queries.h"
#include "occlusion/blocking_queries.h"
#include "occlusion/coherent_culling.h"
#include "occlusion/visibility_reference.h"
#include "occlusion/visibility_strategy.h"
#include "program_scene.h"
#include "view/comparison.h"
#include "view/view_modes.h"

namespace {

// The suite of culling_test.cpp: the program is started once for all of it.
using Culling = ProgramScene;

// The figures of async and chc depend on which counts the device has
// answered by the time they are read, which a loaded machine or a late
// device (zink, a GPU's path) changes from run to run; their rows are left
// out of the exact comparisons here (the recording device's test checks
// their lead-in).
bool PacedByTheDevice(const ComparisonRow& row) {
  const VisibilityStrategyRecord* strategy = FindVisibilityStrategy(row.Strategy);
  return strategy && strategy->CarriesVisibility;
}

// The benchmark's figures for the strategy at the pose: its frame there
// (after the lead-in steps for async and chc, here at the pose itself, from
// a start afresh), against the reference measured after it.
ComparisonRow BenchmarkFigures(const VisibilityStrategyRecord& strategy, const ForestPose& pose) {
  SetCarriedVisibilityAside();
  VisibilityStep = strategy.Step;
  const int frames = strategy.CarriesVisibility ? ComparisonLeadInSteps + 1 : 1;
  for (int i = 0; i < frames; ++i) {
    ProgramScene::PlaceCamera(pose.position, pose.rotation);
    RenderFrame(KeyStateTable);
  }
  VisibilityReference reference;
  EXPECT_TRUE(SUCCEEDED(MeasureVisibilityReference(DeviceCullingView(false), &reference)))
      << FailureText();
  const VisibilityErrors errors = CompareWithReference(reference);
  int kept = 0;
  for (const SceneObject& tree : ObjectList) kept += tree.Visible ? 1 : 0;
  const uint32_t queries = QueriesIssuedInForce();
  PutCarriedVisibilityBack();
  return {strategy.Name, kept,   int(errors.needless.size()), int(errors.missing.size()),
          0.0,           queries};
}

TEST_F(Culling, CompareHereCountsEachStrategyAsTheBenchmarkDoesAtThePose) {
  PlantForest();
  for (const ForestPose& pose : ForestPoses) {
    SCOPED_TRACE(std::to_string(pose.position.x) + ", " + std::to_string(pose.position.z));
    PlaceCamera(pose.position, pose.rotation);
    VisibilityStep = RenderOcclusion;
    RequestComparison();
    RenderFrame(KeyStateTable);
    ASSERT_EQ(Comparison.Failure, "");
    ASSERT_EQ(int(Comparison.Rows.size()), VisibilityStrategyCount);
    EXPECT_FALSE(Comparison.Frozen);
    for (int i = 0; i < VisibilityStrategyCount; ++i) {
      const ComparisonRow bench = BenchmarkFigures(VisibilityStrategies[i], pose);
      const ComparisonRow& here = Comparison.Rows[size_t(i)];
      SCOPED_TRACE(here.Strategy);
      EXPECT_STREQ(here.Strategy, bench.Strategy);
      EXPECT_GE(here.Milliseconds, 0.0);
      if (PacedByTheDevice(here)) continue;
      EXPECT_EQ(here.Kept, bench.Kept);
      EXPECT_EQ(here.Needless, bench.Needless);
      EXPECT_EQ(here.Missing, bench.Missing);
      EXPECT_EQ(here.Queries, bench.Queries);
    }
    EXPECT_EQ(Comparison.Rows[0].Needless + Comparison.Rows[0].Missing, 0) << "queries is exact";
  }
}

// Frozen among the trees and flown up above the forest: the comparison is
// the one made among the trees.
TEST_F(Culling, CompareHereWithTheCullingCameraFrozenComparesThere) {
  PlantForest();
  VisibilityStep = RenderOcclusion;
  PlaceCamera(AmongTheTrees.position, AmongTheTrees.rotation);
  RequestComparison();
  RenderFrame(KeyStateTable);
  const std::vector<ComparisonRow> among = Comparison.Rows;
  ToggleCullingCamera();
  PlaceCamera(ForestPoses[5].position, ForestPoses[5].rotation);
  RequestComparison();
  RenderFrame(KeyStateTable);
  EXPECT_TRUE(Comparison.Frozen);
  ASSERT_EQ(Comparison.Rows.size(), among.size());
  for (size_t i = 0; i < among.size(); ++i) {
    SCOPED_TRACE(among[i].Strategy);
    if (PacedByTheDevice(among[i])) continue;
    EXPECT_EQ(Comparison.Rows[i].Kept, among[i].Kept);
    EXPECT_EQ(Comparison.Rows[i].Needless, among[i].Needless);
    EXPECT_EQ(Comparison.Rows[i].Missing, among[i].Missing);
  }
  EXPECT_NE(among[2].Needless, 0) << "all keeps hidden trees among the trees";
  ToggleCullingCamera();
}

// The blocking pass in force, flown from pose to pose: the frames with a
// comparison among them keep the same trees and issue the same queries as
// the frames without one, the step in force stays, and what async and chc
// carry from frame to frame (here their step counts) is as it was.
TEST_F(Culling, AfterCompareHereTheFrameGoesOnAsWithout) {
  PlantForest();
  const auto run = [](bool compare) {
    SetCarriedVisibilityAside();  // both runs from the same start, afresh
    ViewModes = {};
    VisibilityStep = RenderOcclusion;
    std::vector<std::vector<bool>> flags;
    std::vector<uint32_t> counts;
    for (int frame = 0; frame < 6; ++frame) {
      const ForestPose& pose = ForestPoses[size_t(frame) % 3];
      PlaceCamera(pose.position, pose.rotation);
      if (compare && frame == 3) RequestComparison();
      RenderFrame(KeyStateTable);
      flags.push_back(VisibleFlags());
      counts.push_back(FrameStats.QueriesIssued);
    }
    EXPECT_EQ(VisibilityStep, RenderOcclusion);
    counts.push_back(AsyncOcclusion.Frame);
    counts.push_back(CoherentCulling.Frame);
    PutCarriedVisibilityBack();
    return std::make_pair(flags, counts);
  };
  const auto without = run(false);
  const auto with = run(true);
  EXPECT_EQ(int(Comparison.Rows.size()), VisibilityStrategyCount);
  EXPECT_EQ(with.first, without.first);
  EXPECT_EQ(with.second, without.second);
}

}  // namespace
