#pragma once

#include "vec.h"

#include <numbers>

// The direction towards the sun, shared by the sky's glow and the lighting
// baked into the vertex colours: ahead and to the right of the starting
// camera, 24 degrees above the horizon.
inline Vec3 SunDirection() {
  constexpr double azimuth = 40.0 * std::numbers::pi / 180.0;
  constexpr double elevation = 24.0 * std::numbers::pi / 180.0;
  return {std::sin(azimuth) * std::cos(elevation), std::sin(elevation),
          std::cos(azimuth) * std::cos(elevation)};
}
