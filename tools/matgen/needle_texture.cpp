/*
 * Paints a foliage tile in two passes over one image: a dark, clumped background, then needle
 * strokes on top. Both passes sample the same noise, so the light and dark clumps of the strokes
 * fall on those of the background.
 */
#include "noise.h"
#include "random.h"
#include "stroke.h"
#include "tree.h"

#include <cmath>

namespace {

constexpr int Size = 256;
constexpr int Needles = 7000;

// Dark depth between the branches, in clumps.
void FillShadow(Image& image) {
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      double u = double(x) / Size, v = double(y) / Size;
      double clump = PeriodicFbm(u * 6, v * 6, 6, 6, 3, 0.5, 71);
      image.Set(x, y, Vec3{0.14, 0.30, 0.13} * (0.7 + 0.6 * clump));
    }
  }
}

// Needles hang down and outwards along the cone (down the image), lighter
// where the clumps come forward.
void DrawNeedles(Image& image) {
  Random random(0x6E656564);
  for (int i = 0; i < Needles; ++i) {
    Vec2 root{random.Range(0, Size), random.Range(0, Size)};
    double u = root.x / Size, v = root.y / Size;
    // Scale, octaves, gain and seed must match FillShadow's. A clump of 0 gives a brightness of
    // 0.55 and a clump of 1 gives 1.15, before the random factor.
    double clump = PeriodicFbm(u * 6, v * 6, 6, 6, 3, 0.5, 71);
    double angle = random.Range(-0.65, 0.65);
    double length = random.Range(5, 11);
    Vec2 tip{root.x + std::sin(angle) * length, root.y + std::cos(angle) * length};
    double k = (0.55 + 0.6 * clump) * random.Range(0.85, 1.15);
    Vec3 rootColour = Vec3{0.22, 0.44, 0.18} * k;
    Vec3 tipColour = Vec3{0.44, 0.70, 0.30} * k;
    DrawStroke(image, root, tip, rootColour, tipColour, 0.8);
  }
}

}  // namespace

Image BuildFoliageTexture() {
  Image image(Size, Size);
  FillShadow(image);
  DrawNeedles(image);
  return image;
}
