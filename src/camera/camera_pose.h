// A camera pose as one line of text, the form the panel shows and the
// command line reads back.
#pragma once

#include <string>

#include "gfx/d3dx9.h"

// "X,Y,Z,YAW,PITCH": the position, then yaw (rotation.y) and pitch
// (rotation.x) in radians, as %.3f,%.3f,%.3f,%.4f,%.4f.
std::string FormatCameraPose(const D3DXVECTOR3& position, const D3DXVECTOR3& rotation);
