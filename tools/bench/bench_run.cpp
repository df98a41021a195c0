#include "bench_run.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "app/win32.h"
#include "app/window.h"
#include "camera/camera.h"
#include "gfx/device.h"
#include "pixel_diff.h"
#include "render/frame.h"
#include "scene/scene.h"
#include "tree_shape.h"
#include "visibility_reference.h"

namespace {

// Every run places the same trees; the program seeds from the time of day.
constexpr uint32_t TreeSeed = 1;

void PlaceCamera(const Pose& pose) {
  CameraPosition = pose.position;
  CameraRotation = pose.rotation;
}

Pose PathPose(int index, int count) { return OutsideTrees(PoseAt(index, count)); }

bool Has(const std::vector<Mode>& modes, Mode mode) {
  return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

FrameRecord RenderPose(Mode mode, int index, const Pose& pose) {
  PlaceCamera(pose);
  VisibilityStep = VisibilityStepOf(mode);
  FrameRecord record{mode, index, pose, TimeOneFrame(), FrameStats.ObjectsRendered,
                     FrameStats.VertsRendered, -1.0, 0, 0};
  return record;
}

// The frame's Visible flags against the reference of its pose, which the
// first frame at that pose measures (after it the device holds the pose's
// view and projection).
void CompareWithPose(FrameRecord& record, VisibilityReference& reference) {
  if (reference.samples.empty()) MeasureVisibilityReference(&reference);
  const VisibilityErrors errors = CompareWithReference(reference);
  record.needless = static_cast<int>(errors.needless.size());
  record.missing = static_cast<int>(errors.missing.size());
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
  if (FAILED(LoadScene())) {
    *error = "loading the scene failed (run where Materials/ is): " + FailureText();
    return false;
  }
  if (!LoadTreeShape("Materials\\tree.x", error)) return false;
  ObjectList.clear();
  SeedRandom(TreeSeed);
  PlaceTrees(trees);
  return true;
}

std::vector<FrameRecord> RunPath(const BenchOptions& options) {
  for (Mode mode : options.modes) {
    for (int i = 0; i < options.warmup; ++i) RenderPose(mode, 0, PathPose(0, options.frames));
  }
  const bool compare = Has(options.modes, Mode::All);
  std::vector<FrameRecord> records;
  for (int index = 0; index < options.frames; ++index) {
    const Pose pose = PathPose(index, options.frames);
    std::map<Mode, Picture> pictures;
    const size_t first = records.size();
    VisibilityReference reference;
    for (Mode mode : options.modes) {
      records.push_back(RenderPose(mode, index, pose));
      CompareWithPose(records.back(), reference);
      if (compare) pictures[mode] = ReadBackBuffer();
    }
    if (!compare) continue;
    for (size_t i = first; i < records.size(); ++i) {
      records[i].popping = DifferingShare(pictures[records[i].mode], pictures[Mode::All]);
    }
  }
  return records;
}
