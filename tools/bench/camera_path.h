// The scripted camera path: a walk at eye height through the forest, a climb,
// and a flight above it looking down. The same poses for any frame count.
#pragma once

#include <string>
#include <vector>

#include "gfx/d3dx9.h"

struct Pose {
  D3DXVECTOR3 position;
  D3DXVECTOR3 rotation;  // pitch, yaw, roll as CameraRotation holds them
};

// Own: a pose of a path of one's own (--path, --camera).
enum class PathPhase { Walk, Climb, Flight, Own };

// The pose at a share of the path's length in time, 0 <= share < 1.
Pose PoseAlong(float share);
PathPhase PhaseAlong(float share);
const char* PhaseName(PathPhase phase);
// The share of pose index of count (index < count), evenly spaced.
float ShareOf(int index, int count);
// Pose index of count: PoseAlong(ShareOf(index, count)).
Pose PoseAt(int index, int count);

// The pose moved sideways by the fewest whole units that put the camera clear
// of every tree in ObjectList: farther from each trunk's axis than the tree
// reaches (TreeShape) plus the near plane's corners. Poses above the tree tops
// stay, and so does a pose with no clear spot within 60 units. A camera inside
// a tree sees its bounding mesh from within, all back faces, which the
// occlusion pass cannot count; a walker goes round trees, not through them.
Pose OutsideTrees(const Pose& pose);

// Reads a path file: one pose a line in the --camera form (camera_pose.h),
// blank lines and lines starting with '#' passed over. False with
// "FILE: why" or "FILE:LINE: why" in error for a file that cannot be read,
// a line that is not a pose, or no pose at all.
bool ReadCameraPath(const std::string& file, std::vector<Pose>* poses, std::string* error);
