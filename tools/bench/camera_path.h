// The scripted camera path: a walk at eye height through the forest, a climb,
// and a flight above it looking down. The same poses for any frame count.
#pragma once

#include "gfx/d3dx9.h"

struct Pose {
  D3DXVECTOR3 position;
  D3DXVECTOR3 rotation;  // pitch, yaw, roll as CameraRotation holds them
};

// Pose index of count (index < count), evenly spaced along the path.
Pose PoseAt(int index, int count);
