// A camera pose as one line of text, "X,Y,Z,YAW,PITCH": the position, then
// the yaw (CameraRotation.y) and the pitch (CameraRotation.x) in radians. The
// debug view writes it and --camera reads it back, so that a view can be
// returned to.
#pragma once

#include <string>
#include <string_view>

#include "gfx/d3dx9.h"

// "%.3f,%.3f,%.3f,%.4f,%.4f" of position x, y, z, rotation y and rotation x.
std::string FormatCameraPose(const D3DXVECTOR3& position, const D3DXVECTOR3& rotation);

// Reads that form: five finite decimal numbers separated by commas, nothing
// else. Sets the position and the rotation's y and x (z, the roll, becomes 0);
// false, leaving both as they were, for any other text.
bool ParseCameraPose(std::string_view text, D3DXVECTOR3* position, D3DXVECTOR3* rotation);

// Where PrepareScene puts the camera when a pose was chosen before start-up;
// without one it keeps its described start, (0, 10, 0) facing +z.
struct CameraStartRecord {
  bool Chosen;
  D3DXVECTOR3 Position;
  D3DXVECTOR3 Rotation;
};
extern CameraStartRecord CameraStart;
