/*
 * Paints a bark tile from periodic noise whose periods equal the coordinate scales, so opposite
 * edges meet.
 */
#include "noise.h"
#include "tree.h"

#include <cmath>

namespace {

constexpr int Size = 256;

}  // namespace

// Vertical ridges of bark parted by dark furrows, with a fine grain.
Image BuildBarkTexture() {
  Image image(Size, Size);
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      double u = double(x) / Size, v = double(y) / Size;
      double ridge = PeriodicFbm(u * 12, v * 2, 12, 2, 4, 0.5, 61);
      // Folds the noise about 0.5: a ridge of 0.5 gives 0, the middle of a furrow, and 0.2 or 0.8
      // gives 0.6.
      double furrow = std::abs(2 * ridge - 1);
      double grain = PeriodicNoise(u * 96, v * 24, 96, 24, 62);
      double k = (0.35 + 0.65 * SmoothStep(0.03, 0.35, furrow)) * (0.85 + 0.3 * grain);
      double warm = PeriodicFbm(u * 4, v * 4, 4, 4, 2, 0.5, 63);
      image.Set(x, y, Vec3{0.50 + 0.08 * warm, 0.36 + 0.04 * warm, 0.24} * k);
    }
  }
  return image;
}
