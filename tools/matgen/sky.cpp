/*
 * Computes the sky's colour for one direction by layering: gradient, glow around the sun, clouds,
 * then the sun's disc. The order matters, as each layer is mixed over the result so far, which
 * leaves the disc on top of the clouds.
 */
#include "sky.h"

#include "noise.h"
#include "sun.h"

#include <algorithm>
#include <cmath>

namespace {

const Vec3 Zenith{0.16, 0.36, 0.76};
const Vec3 Horizon{0.74, 0.84, 0.93};
const Vec3 Haze{0.66, 0.74, 0.76};
const Vec3 Ground{0.27, 0.33, 0.27};

Vec3 Mix(Vec3 a, Vec3 b, double t) { return a + (b - a) * t; }

Vec3 Gradient(double elevation) {
  if (elevation >= 0) return Mix(Horizon, Zenith, std::pow(elevation, 0.55));
  return Mix(Haze, Ground, SmoothStep(0.0, 0.3, -elevation));
}

// Cloud cover in [0, 1] on a plane above the viewer, thinning out towards
// the horizon where the projection compresses it.
double CloudCover(Vec3 d, double& density) {
  if (d.y <= 0) {
    density = 0;
    return 0;
  }
  // Projects the direction onto a flat layer: the scale grows from 1.25 overhead to nearly 11.7 at
  // the horizon, and the 0.12 keeps it finite.
  double scale = 1.4 / (d.y + 0.12);
  density = Fbm3(d.x * scale + 3.1, 0.7, d.z * scale - 1.7, 5, 0.52, 41);
  return SmoothStep(0.48, 0.72, density) * SmoothStep(0.0, 0.18, d.y);
}

}  // namespace

Vec3 SkyColour(Vec3 direction) {
  Vec3 d = Normalize(direction);
  Vec3 colour = Gradient(d.y);
  double toSun = std::max(0.0, Dot(d, SunDirection()));
  Vec3 glowColour{1.0, 0.86, 0.62};
  colour = colour + glowColour * (0.30 * std::pow(toSun, 6) + 0.45 * std::pow(toSun, 90));

  double density = 0;
  double cover = CloudCover(d, density);
  Vec3 cloud = Mix(Vec3{0.70, 0.74, 0.82}, Vec3{1.0, 0.99, 0.97}, SmoothStep(0.5, 0.85, density));
  cloud = cloud + glowColour * (0.25 * std::pow(toSun, 8));
  colour = Mix(colour, cloud, 0.9 * cover);

  // As cosines, these limits make the disc solid within about 1.3 degrees and gone by 1.7.
  double disc = SmoothStep(0.99955, 0.99975, toSun);
  return Mix(colour, Vec3{1.0, 0.98, 0.90}, disc);
}
