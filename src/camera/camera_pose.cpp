/*
 * Converts a camera pose to one line of text and back; the parser takes the fields in the order
 * the formatter writes them, so yaw, kept in y, precedes pitch, kept in x.
 */
#include "camera/camera_pose.h"

#include <charconv>
#include <cmath>
#include <cstdio>

CameraStartRecord CameraStart{false, {}, {}};

std::string FormatCameraPose(const D3DXVECTOR3& position, const D3DXVECTOR3& rotation) {
  char text[160];
  std::snprintf(text, sizeof text, "%.3f,%.3f,%.3f,%.4f,%.4f", static_cast<double>(position.x),
                static_cast<double>(position.y), static_cast<double>(position.z),
                static_cast<double>(rotation.y), static_cast<double>(rotation.x));
  return text;
}

bool ParseCameraPose(std::string_view text, D3DXVECTOR3* position, D3DXVECTOR3* rotation) {
  float values[5];
  const char* next = text.data();
  const char* const end = text.data() + text.size();
  for (int i = 0; i < 5; ++i) {
    // The end test comes before the read: "1,2" fails at i = 2 without reading past the text.
    if (i > 0 && (next == end || *next++ != ',')) return false;
    const auto [stop, error] = std::from_chars(next, end, values[i]);
    // from_chars accepts "inf" and "nan" without an error.
    if (error != std::errc() || !std::isfinite(values[i])) return false;
    next = stop;
  }
  if (next != end) return false;
  *position = {values[0], values[1], values[2]};
  *rotation = {values[4], values[3], 0.0f};
  return true;
}
