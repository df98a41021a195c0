#include "bench_run.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "app/lifecycle.h"
#include "app/window.h"
#include "camera/camera.h"
#include "frame/frame.h"
#include "gfx/device.h"
#include "gfx/win32.h"
#include "occlusion/visibility_reference.h"
#include "occlusion/visibility_strategy.h"
#include "pixel_diff.h"
#include "program_step.h"
#include "render/detail_choice.h"
#include "scene/scene.h"
#include "tree_shape.h"

namespace {

void PlaceCamera(const Pose& pose) {
  CameraPosition = pose.position;
  CameraRotation = pose.rotation;
}

// The line of an own path measured as pose index of count, evenly spread.
size_t OwnLine(const BenchOptions& options, int index) {
  return size_t(index) * options.ownPath.size() / size_t(options.frames);
}

// An own path's poses are taken as they are; the scripted path's are moved
// clear of the forest's trees (not of a scene file's objects).
Pose PathPose(const BenchOptions& options, int index) {
  if (!options.ownPath.empty()) return options.ownPath[OwnLine(options, index)];
  if (!SceneSettings.File.empty()) return PoseAt(index, options.frames);
  return OutsideTrees(PoseAt(index, options.frames));
}

PathPhase PhaseOf(const BenchOptions& options, int index) {
  return options.ownPath.empty() ? PhaseAlong(ShareOf(index, options.frames)) : PathPhase::Own;
}

// On an own path, a lagging strategy comes to the pose through the lines
// before it, as the program recorded them a frame apart (the first line
// repeated where there are not enough).
void LeadInOwn(Mode mode, const BenchOptions& options, int index) {
  const size_t line = OwnLine(options, index);
  VisibilityStep = mode->Step;
  for (size_t k = LeadInFrames; k >= 1; --k) {
    PlaceCamera(options.ownPath[line >= k ? line - k : 0]);
    RenderFrame(KeyStateTable);
  }
}

// A lagging strategy comes to the pose as the program would: LeadInFrames
// frames along the path at the program's 60 FPS step, the last one step
// before the pose, all moved aside as far as the pose was (moved each on
// its own, a dense forest could put them far apart). They are neither timed
// nor recorded.
void LeadIn(Mode mode, float share, const Pose& pose, const ProgramStep& step) {
  const float frame = FrameShareAt(share, step);
  const D3DXVECTOR3 on = PoseAlong(share).position;
  const D3DXVECTOR3 aside{pose.position.x - on.x, pose.position.y - on.y, pose.position.z - on.z};
  VisibilityStep = mode->Step;
  for (int k = LeadInFrames; k >= 1; --k) {
    Pose before = PoseAlong(std::max(0.0f, share - static_cast<float>(k) * frame));
    before.position = {before.position.x + aside.x, before.position.y + aside.y,
                       before.position.z + aside.z};
    PlaceCamera(before);
    RenderFrame(KeyStateTable);
  }
}

bool Has(const std::vector<Mode>& modes, Mode mode) {
  return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// With a picture, the frame's back buffer is read into it before Present.
FrameRecord RenderPose(const BenchOptions& options, Mode mode, int index, const Pose& pose,
                       Picture* picture = nullptr) {
  PlaceCamera(pose);
  VisibilityStep = mode->Step;
  FrameRecord record{mode,
                     index,
                     PhaseOf(options, index),
                     pose,
                     TimeOneFrame([picture] {
                       if (picture) *picture = ReadBackBuffer();
                     }),
                     0.0,
                     FrameStats.ObjectsRendered,
                     FrameStats.VertsRendered,
                     FrameStats.QueriesIssued,
                     FrameStats.TrianglesRendered,
                     -1.0,
                     0,
                     0,
                     std::nullopt};
  return record;
}

// The frame's Visible flags against the reference of its pose, which the
// first frame at that pose measures (after it the device holds the pose's
// view and projection).
void CompareWithPose(FrameRecord& record, VisibilityReference& reference) {
  if (reference.samples.empty()) MeasureVisibilityReference(DeviceCullingView(false), &reference);
  const VisibilityErrors errors = CompareWithReference(reference);
  record.needless = static_cast<int>(errors.needless.size());
  record.missing = static_cast<int>(errors.missing.size());
}

// The step of the full-detail frame: the trees the frame before found visible.
void KeepVisibility(const CullingView&) {}

// The share of pixels where the frame just rendered at its levels (in
// picture) differs from the same trees at full detail, the overlay naming
// the levels in both, the levels kept for the next frame.
double DetailDifference(const Picture& picture) {
  Picture full;
  const auto step = VisibilityStep;
  VisibilityStep = KeepVisibility;
  DetailSettings.AllFull = true;
  TimeOneFrame([&full] { full = ReadBackBuffer(); });
  DetailSettings.AllFull = false;
  VisibilityStep = step;
  return UnlikeShare(picture, full, ModeLineTextWidth);
}

// The software step's phases from one more frame at the pose, its times
// dropped: reading the clock for the phases costs a share of the step's own
// time, so the timed frame runs without. The step carries nothing from one
// frame to the next, so this frame decides as the timed one did. It waits at
// each step as the timed frame does, so it leaves no drawing in flight for
// the next mode's frame to wait for.
SoftwarePhaseTimes TimeSoftwarePhases() {
  SoftwareCulling.TimePhases = true;
  TimeOneFrame();
  SoftwareCulling.TimePhases = false;
  return SoftwareCulling.Phases;
}

// The mode along the path as the program's loop runs it; a frame at the
// first pose first, so that every pose's frame follows one.
void RunLoop(const BenchOptions& options, Mode mode, std::vector<FrameRecord>& records) {
  VisibilityStep = mode->Step;
  PlaceCamera(PathPose(options, 0));
  StartLoop();
  LoopFrame();
  for (FrameRecord& record : records) {
    if (record.mode != mode) continue;
    PlaceCamera(PathPose(options, record.pose));
    record.loop = LoopFrame();
  }
}

}  // namespace

bool StartProgram(int trees, std::string* error) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_CLASSDC;
  windowClass.lpfnWndProc = WndProc;
  windowClass.lpszClassName = WindowClassName;
  RegisterClassExA(&windowClass);
  MainWindow = CreateWindowExA(0, WindowClassName, "Occlusion Culling", WS_OVERLAPPEDWINDOW, 0, 0,
                               1024, 768, nullptr, nullptr, nullptr, nullptr);
  if (FAILED(InitDevice())) {
    *error = "creating the device failed: " + FailureText();
    return false;
  }
  if (FAILED(PrepareScene())) {
    *error = "loading the scene failed (run where Materials/ is): " + FailureText();
    return false;
  }
  if (!SceneSettings.File.empty()) return true;  // the scene file placed the objects
  if (!LoadTreeShape(ForestSettings.TreeFile, ForestSettings.TreeScale, error)) return false;
  ObjectList.clear();
  SeedRandom(TreeSeed);
  PlaceTrees(trees);
  return true;
}

TreeChoice ChosenTree() {
  const ForestSettingsRecord defaults{};
  const ForestSettingsRecord& chosen = ForestSettings;
  return {chosen.TreeFile, chosen.TreeBoundsFile, chosen.TreeScale,
          chosen.TreeFile == defaults.TreeFile &&
              chosen.TreeBoundsFile == defaults.TreeBoundsFile &&
              chosen.TreeScale == defaults.TreeScale};
}

int ObjectCount() { return int(ObjectList.size()); }

std::string SceneFile() { return SceneSettings.File; }

void StopProgram() {
  DestroyWindow(MainWindow);
  MainWindow = nullptr;
}

std::vector<FrameRecord> RunPath(const BenchOptions& options) {
  for (Mode mode : options.modes) {
    for (int i = 0; i < options.warmup; ++i) RenderPose(options, mode, 0, PathPose(options, 0));
  }
  const ProgramStep step = MeasureProgramStep();
  const Mode all = FindVisibilityStrategy("all");
  const bool compare = Has(options.modes, all);
  std::vector<FrameRecord> records;
  for (int index = 0; index < options.frames; ++index) {
    const Pose pose = PathPose(options, index);
    std::map<Mode, Picture> pictures;
    const size_t first = records.size();
    VisibilityReference reference;
    for (Mode mode : options.modes) {
      if (mode->CarriesVisibility && options.ownPath.empty())
        LeadIn(mode, ShareOf(index, options.frames), pose, step);
      if (mode->CarriesVisibility && !options.ownPath.empty()) LeadInOwn(mode, options, index);
      Picture* picture = compare || options.lod ? &pictures[mode] : nullptr;
      records.push_back(RenderPose(options, mode, index, pose, picture));
      if (options.lod) records.back().detailDiff = DetailDifference(pictures[mode]);
      CompareWithPose(records.back(), reference);
      if (mode->Step == RenderSoftwareOcclusion) records.back().phases = TimeSoftwarePhases();
    }
    if (!compare) continue;
    for (size_t i = first; i < records.size(); ++i) {
      records[i].popping = DifferingShare(pictures[records[i].mode], pictures[all],
                                          options.lod ? ModeLineTextWidth : OverlayTextWidth);
    }
  }
  for (Mode mode : options.modes) RunLoop(options, mode, records);
  return records;
}
