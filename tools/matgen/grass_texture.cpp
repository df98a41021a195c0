/*
 * Paints a grass tile in two passes over one image: mottled ground from periodic noise, then short
 * strokes for the blades. The ground must come first, since it sets every pixel and would erase
 * the blades.
 */
#include "noise.h"
#include "random.h"
#include "stroke.h"
#include "terrain.h"

#include <cmath>

namespace {

constexpr int Size = 512;
constexpr int Blades = 9000;

void FillGround(Image& image) {
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      double u = double(x) / Size, v = double(y) / Size;
      double patch = PeriodicFbm(u * 8, v * 8, 8, 8, 4, 0.55, 31);
      double speck = PeriodicNoise(u * 128, v * 128, 128, 128, 32);
      double k = 0.75 + 0.35 * patch + 0.12 * (speck - 0.5);
      image.Set(x, y, Vec3{0.30, 0.46, 0.16} * k);
    }
  }
}

void DrawBlades(Image& image) {
  Random random(0x67726173);
  for (int i = 0; i < Blades; ++i) {
    // Braces fix the order of the two draws, left to right; reordering any draw changes all later
    // blades.
    Vec2 root{random.Range(0, Size), random.Range(0, Size)};
    double angle = random.Range(-0.7, 0.7);
    double length = random.Range(4, 12);
    // Rows run downwards, so subtracting the cosine makes the blade grow up the image.
    Vec2 tip{root.x + std::sin(angle) * length, root.y - std::cos(angle) * length};
    double hue = random.Unit();
    Vec3 rootColour = Vec3{0.20, 0.34, 0.10} * random.Range(0.8, 1.1);
    Vec3 tipColour = Vec3{0.36 + 0.22 * hue, 0.58 + 0.08 * hue, 0.18 + 0.06 * hue};
    DrawStroke(image, root, tip, rootColour, tipColour, 0.55);
  }
}

}  // namespace

Image BuildGrassTexture() {
  Image image(Size, Size);
  FillGround(image);
  DrawBlades(image);
  return image;
}
