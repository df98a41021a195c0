/*
 * Maps a share of the path's time to a camera pose through three joined segments: the climb starts
 * from the walk's last pose and the flight from the climb's last, so neither position nor heading
 * jumps where they meet. Changing one segment's end therefore moves whatever follows it.
 * OutsideTrees then shifts a pose sideways against the current ObjectList and TreeShape, so both
 * must be filled in before it is called. Poses can also come from a text file, and the caller's
 * list is replaced only once the whole file has parsed.
 */
#include "camera_path.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "camera/camera_pose.h"
#include "scene/scene.h"
#include "tree_shape.h"

namespace {

constexpr float Pi = 3.14159265f;
constexpr float EyeHeight = 10.0f;
constexpr float FlightHeight = 110.0f;
constexpr float WalkShare = 0.5f, ClimbShare = 0.2f;  // the flight takes the rest

// The near plane lies 1.25 units ahead; its corners about 1.52 from the eye.
constexpr float NearCorner = 1.6f;
constexpr int MostSideSteps = 60;

float Mix(float from, float to, float t) { return from + (to - from) * t; }

// Once round a circle of radius 90 among the trees, looking along the way
// and swinging the view in and out.
Pose Walk(float t) {
  // At t = 0.25 the eye is at about (90, 10, 0); the tangent's yaw there is pi, and sin(270
  // degrees) = -1 swings the view 0.6 rad back from it.
  const float angle = 2.0f * Pi * t;
  const float swing = 0.6f * std::sin(3.0f * angle);
  return {{90.0f * std::sin(angle), EyeHeight, 90.0f * std::cos(angle)},
          {0.0f, angle + Pi / 2 + swing, 0.0f}};
}

// From the end of the walk up and towards the middle, tilting down.
Pose Climb(float t) {
  const Pose start = Walk(1.0f);
  // Smoothstep has zero slope at both ends, so the climb eases in and out: t = 0.25 gives 0.0625 *
  // 2.5, about 0.156.
  const float smooth = t * t * (3.0f - 2.0f * t);
  return {{Mix(start.position.x, 0.0f, smooth), Mix(EyeHeight, FlightHeight, smooth),
           Mix(start.position.z, -120.0f, smooth)},
          {Mix(0.0f, 0.55f, smooth), start.rotation.y + smooth * Pi / 2, 0.0f}};
}

// Straight across above the forest, looking down and turning slowly.
Pose Flight(float t) {
  const Pose start = Climb(1.0f);
  return {{Mix(0.0f, 40.0f, t), FlightHeight, Mix(-120.0f, 160.0f, t)},
          {Mix(0.55f, 0.9f, t), start.rotation.y + 0.8f * std::sin(Pi * t), 0.0f}};
}

bool ClearOfTrees(const D3DXVECTOR3& eye) {
  const float clearance = TreeShape.reach + NearCorner;
  for (const SceneObject& tree : ObjectList) {
    // An eye above the tree's top by the near corner's margin can't cut into it, however close it
    // is horizontally.
    if (eye.y > tree.Position.y + TreeShape.top + NearCorner) continue;
    if (std::hypot(eye.x - tree.Position.x, eye.z - tree.Position.z) < clearance) return false;
  }
  return true;
}

}  // namespace

PathPhase PhaseAlong(float share) {
  if (share < WalkShare) return PathPhase::Walk;
  if (share < WalkShare + ClimbShare) return PathPhase::Climb;
  return PathPhase::Flight;
}

const char* PhaseName(PathPhase phase) {
  switch (phase) {
    case PathPhase::Walk:
      return "walk";
    case PathPhase::Climb:
      return "climb";
    case PathPhase::Flight:
      return "flight";
    case PathPhase::Own:
      return "own";
  }
  return "walk";
}

Pose PoseAlong(float t) {
  switch (PhaseAlong(t)) {
    case PathPhase::Walk:
      return Walk(t / WalkShare);
    case PathPhase::Climb:
      // Each segment takes its own 0 to 1: a share of 0.6 is (0.6 - 0.5) / 0.2, halfway up the
      // climb.
      return Climb((t - WalkShare) / ClimbShare);
    case PathPhase::Flight:
    case PathPhase::Own:
      break;
  }
  return Flight((t - WalkShare - ClimbShare) / (1.0f - WalkShare - ClimbShare));
}

float ShareOf(int index, int count) {
  // Dividing by count, not count - 1, keeps the share below 1: four poses fall at 0, 0.25, 0.5 and
  // 0.75.
  return count > 1 ? static_cast<float>(index) / static_cast<float>(count) : 0.0f;
}

Pose PoseAt(int index, int count) { return PoseAlong(ShareOf(index, count)); }

Pose OutsideTrees(const Pose& pose) {
  // The camera's right-hand direction on the ground for this yaw. It has unit length, so a step is
  // one world unit.
  const float sideX = std::cos(pose.rotation.y), sideZ = -std::sin(pose.rotation.y);
  for (int step = 0; step <= MostSideSteps; ++step) {
    // Both sides are tried at a distance before going farther, which makes the first hit the
    // nearest; on a tie the right side wins.
    for (const float direction : {1.0f, -1.0f}) {
      Pose moved = pose;
      moved.position.x += direction * static_cast<float>(step) * sideX;
      moved.position.z += direction * static_cast<float>(step) * sideZ;
      if (ClearOfTrees(moved.position)) return moved;
    }
  }
  return pose;
}

bool ReadCameraPath(const std::string& file, std::vector<Pose>* poses, std::string* error) {
  std::error_code code;
  // On Linux a directory can open as a stream and fail only when read, so it is turned away here
  // with a clearer reason.
  if (std::filesystem::exists(file, code) && !std::filesystem::is_regular_file(file, code)) {
    *error = file + ": cannot open the path file: not a regular file";
    return false;
  }
  std::ifstream in(file);
  if (!in) {
    *error = file + ": cannot open the path file";
    return false;
  }
  std::vector<Pose> read;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    Pose pose{};
    if (!ParseCameraPose(line, &pose.position, &pose.rotation)) {
      *error = file + ":" + std::to_string(number) + ": not a pose X,Y,Z,YAW,PITCH: '" + line + "'";
      return false;
    }
    read.push_back(pose);
  }
  // getline stops the loop at the end of the file and on a read error alike; bad() tells the
  // second apart.
  if (in.bad()) {
    *error = file + ": cannot read the path file";
    return false;
  }
  if (read.empty()) {
    *error = file + ": no pose in the path file";
    return false;
  }
  *poses = std::move(read);
  return true;
}
