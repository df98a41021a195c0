#include "ring.h"
#include "sun.h"
#include "tree.h"
#include "tree_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int Sides = 12;
// How much of the tree's solid each piece fills, radially. The rest is the
// margin that keeps every piece inside its solid.
constexpr double Fill = 0.93;
// Vertical margins below the tip and above the underside of each cone, and
// at the trunk's ends.
constexpr double TipMargin = 0.25;
constexpr double EndMargin = 0.12;
constexpr double TwoPi = 2 * std::numbers::pi;

// The tree's solids are polygons of FoliageSegments or TrunkSegments sides;
// a polygon's inner radius is its corner radius times cos(pi / sides).
double InnerRadius(double radius, int segments) {
  return radius * std::cos(std::numbers::pi / segments);
}

Color Shade(double k) { return {k, k, k, 1.0}; }

uint32_t AddRing(Mesh& mesh, double radius, double y, double v, double shade) {
  uint32_t ring = uint32_t(mesh.positions.size());
  for (int j = 0; j < Sides; ++j) {
    double angle = TwoPi * j / Sides;
    mesh.positions.push_back(RingPoint(radius, y, angle));
    mesh.texCoords.push_back({double(j) / Sides, v});
    double light =
        0.75 + 0.25 * std::max(0.0, Dot({std::cos(angle), 0.5, std::sin(angle)}, SunDirection()));
    mesh.colors.push_back(Shade(shade * light));
  }
  return ring;
}

// A ring closed into a loop of Sides vertices (no seam copy: the texture is
// plain), joined side by side to the next index modulo Sides.
void AddLoopBand(Mesh& mesh, uint32_t upper, uint32_t lower) {
  for (uint32_t j = 0; j < uint32_t(Sides); ++j) {
    uint32_t next = (j + 1) % Sides;
    mesh.faces.push_back({upper + j, upper + next, lower + next, lower + j});
    mesh.faceMaterials.push_back(0);
  }
}

void AddLoopPoint(Mesh& mesh, uint32_t apex, uint32_t lower) {
  for (uint32_t j = 0; j < uint32_t(Sides); ++j) {
    mesh.faces.push_back({apex, lower + (j + 1) % Sides, lower + j});
    mesh.faceMaterials.push_back(0);
  }
}

// One polygon over the whole ring, facing down (or up).
void AddLoopCap(Mesh& mesh, uint32_t ring, bool facingUp) {
  std::vector<uint32_t> face;
  for (uint32_t j = 0; j < uint32_t(Sides); ++j)
    face.push_back(ring + (facingUp ? uint32_t(Sides) - 1 - j : j));
  mesh.faces.push_back(face);
  mesh.faceMaterials.push_back(0);
}

void AddConePiece(Mesh& mesh, const Cone& cone) {
  double base = cone.bottom + EndMargin;
  double radius = Fill * InnerRadius(ConeRadius(cone, base), FoliageSegments);
  uint32_t apex = uint32_t(mesh.positions.size());
  mesh.positions.push_back({0, cone.apex - TipMargin, 0});
  mesh.texCoords.push_back({0.5, 0});
  mesh.colors.push_back(Shade(0.95));
  uint32_t ring = AddRing(mesh, radius, base, 1, 0.78);
  AddLoopPoint(mesh, apex, ring);
  AddLoopCap(mesh, ring, false);
}

void AddTrunkPiece(Mesh& mesh) {
  double top = FoliageLayers[0].bottom + 1.0, bottom = Trunk.bottom + EndMargin;
  uint32_t upper =
      AddRing(mesh, Fill * InnerRadius(FrustumRadius(Trunk, top), TrunkSegments), top, 0, 0.6);
  uint32_t lower = AddRing(mesh, Fill * InnerRadius(FrustumRadius(Trunk, bottom), TrunkSegments),
                           bottom, 1, 0.6);
  AddLoopBand(mesh, upper, lower);
  AddLoopCap(mesh, upper, true);
  AddLoopCap(mesh, lower, false);
}

// Mid-green, two tones a shade apart, so the occlusion buffer reads clearly.
Image PlainTexture() {
  Image image(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      image.Set(x, y, y < 4 ? Vec3{0.40, 0.66, 0.34} : Vec3{0.34, 0.58, 0.29});
  return image;
}

}  // namespace

Model BuildTreeBounding() {
  Model model{"tree_bounding.x", XEncoding::Text, {}, {{"bounding.bmp", PlainTexture()}}};
  Mesh& mesh = model.mesh;
  mesh.name = "TreeBounding";
  mesh.materials.push_back({"Occluder", false, {1, 1, 1, 1}, 0, {}, {}, "bounding.bmp"});
  AddTrunkPiece(mesh);
  for (const Cone& cone : FoliageLayers) AddConePiece(mesh, cone);
  return model;
}
