#include "camera/camera_pose.h"

#include <cstdio>

std::string FormatCameraPose(const D3DXVECTOR3& position, const D3DXVECTOR3& rotation) {
  char text[128];
  std::snprintf(text, sizeof text, "%.3f,%.3f,%.3f,%.4f,%.4f", static_cast<double>(position.x),
                static_cast<double>(position.y), static_cast<double>(position.z),
                static_cast<double>(rotation.y), static_cast<double>(rotation.x));
  return text;
}
