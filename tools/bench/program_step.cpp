/*
 * Runs the program's own UpdateCamera with one key held to learn how far a frame moves and turns
 * the camera, then expresses that as a share of the bench path. MeasureProgramStep works on the
 * live camera globals and restores them, so it must not run while a frame is being drawn.
 */
#include "program_step.h"

#include <algorithm>
#include <cmath>

#include "app/window.h"
#include "camera/camera.h"
#include "camera_path.h"
#include "render/frame_timer.h"

namespace {

// The camera's change over one UpdateCamera with the key held.
D3DXVECTOR3 StepWith(char key, D3DXVECTOR3* turned) {
  const D3DXVECTOR3 position = CameraPosition, rotation = CameraRotation;
  KeyStateTable[static_cast<unsigned char>(key)] = 1;
  UpdateCamera(FrameSeconds(), KeyStateTable);
  // Released at once, so the next measurement sees its own key alone.
  KeyStateTable[static_cast<unsigned char>(key)] = 0;
  *turned = {CameraRotation.x - rotation.x, CameraRotation.y - rotation.y, 0.0f};
  return {CameraPosition.x - position.x, CameraPosition.y - position.y,
          CameraPosition.z - position.z};
}

float Length(const D3DXVECTOR3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

ProgramStep MeasureProgramStep() {
  const D3DXVECTOR3 position = CameraPosition, rotation = CameraRotation;
  const D3DXMATRIX matrix = CameraMatrix;
  const float fps = CurrentFps;
  // FrameSeconds is read after this, so the step comes out for 60 FPS and not for the speed of the
  // last frame.
  CurrentFps = ProgramFps;
  UpdateCamera(FrameSeconds(), KeyStateTable);  // builds the camera matrix the slide moves along
  D3DXVECTOR3 turned{};
  ProgramStep step{};
  step.distance = Length(StepWith('W', &turned));
  StepWith('L', &turned);
  step.turn = std::fabs(turned.y);
  CameraPosition = position;
  CameraRotation = rotation;
  CameraMatrix = matrix;
  CurrentFps = fps;
  return step;
}

float FrameShareAt(float share, const ProgramStep& step) {
  constexpr float Span = 1e-3f;
  // The window ends at share, or covers 0 to 0.001 at the path's start, where no earlier pose
  // exists.
  const float from = std::max(0.0f, share - Span), to = from + Span;
  const Pose a = PoseAlong(from), b = PoseAlong(to);
  const D3DXVECTOR3 moved{b.position.x - a.position.x, b.position.y - a.position.y,
                          b.position.z - a.position.z};
  // The slowest of moving, pitching and yawing decides. Moving 2 units with a step of 0.5 takes 4
  // frames, so one frame covers 0.001 / 4 = 0.00025 of the path; the floor of 1 keeps the result
  // within Span.
  const float frames =
      std::max({Length(moved) / step.distance, std::fabs(b.rotation.x - a.rotation.x) / step.turn,
                std::fabs(b.rotation.y - a.rotation.y) / step.turn, 1.0f});
  return Span / frames;
}
