/*
 * Paints a line by blending evenly spaced samples, fading to 60 percent of alpha at the tip.
 */
#include "stroke.h"

#include <algorithm>
#include <cmath>

void DrawStroke(Image& image, Vec2 from, Vec2 to, Vec3 rootColour, Vec3 tipColour, double alpha) {
  double length = std::hypot(to.x - from.x, to.y - from.y);
  // Two samples per pixel leave no gaps; the minimum of one avoids dividing by zero when both ends
  // coincide.
  int steps = std::max(1, int(std::ceil(length * 2)));
  for (int i = 0; i <= steps; ++i) {
    double t = double(i) / steps;
    double x = Lerp(from.x, to.x, t), y = Lerp(from.y, to.y, t);
    Vec3 colour = rootColour + (tipColour - rootColour) * t;
    image.BlendWrapped(int(std::floor(x)), int(std::floor(y)), colour, alpha * (1 - 0.4 * t));
  }
}
