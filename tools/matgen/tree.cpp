/*
 * Assembles the conifer as one mesh: the trunk first, then the foliage layers. Each part takes the
 * current vertex count as its first index, pushes its vertices and passes the indices to the ring
 * helpers, so positions, texCoords and colors must grow together. Side surfaces get their shade
 * from the sun, their place on the part and a little noise, while tips and centres take fixed
 * shades.
 */
#include "tree.h"

#include "noise.h"
#include "ring.h"
#include "sun.h"
#include "tree_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr uint32_t BarkMaterial = 0;
constexpr uint32_t FoliageMaterial = 1;
constexpr int FoliageRings = 5;  // below the tip
constexpr double FoliageTileLength = 8.5;
constexpr double TwoPi = 2 * std::numbers::pi;

Color Grey(double k, Vec3 tint) { return {k * tint.x, k * tint.y, k * tint.z, 1.0}; }

double SunLight(Vec3 normal) { return std::max(0.0, Dot(Normalize(normal), SunDirection())); }

// Small per-vertex variation so that the layers do not look turned.
double Mottle(Vec3 p) { return 0.9 + 0.1 * Noise3(p.x / 2.5, p.y / 2.5, p.z / 2.5, 51); }

const Vec3 NeedleTint{0.94, 1.0, 0.88};
const Vec3 BarkTint{1.0, 0.96, 0.92};

// Lateral surface: lit by the sun through the cone's normal, darkest up
// near the trunk under the layer above, and a little darker again along the
// bottom edge.
Color FoliageColor(const Cone& cone, double angle, double t, Vec3 p, double layerShade) {
  double height = cone.apex - cone.bottom;
  // Perpendicular to the slanted side: the profile runs radius outwards for height down, so the
  // normal goes height outwards and radius up. SunLight normalises it.
  Vec3 normal{height * std::cos(angle), cone.radius, height * std::sin(angle)};
  double light = 0.55 + 0.6 * SunLight(normal);
  // With five rings, t = 0.2 is still dark, t = 0.8 reaches full brightness, and the last ring,
  // exactly 1.0, drops to 0.86.
  double occlusion = Lerp(0.42, 1.0, SmoothStep(0.0, 0.8, t)) * (t >= 1.0 ? 0.86 : 1.0);
  return Grey(std::min(1.0, light * occlusion * layerShade * Mottle(p)), NeedleTint);
}

void AddFoliageLayer(Mesh& mesh, const Cone& cone, int layer) {
  const int n = FoliageSegments;
  // About 21 degrees more for each layer, so the corners of neighbouring layers do not line up.
  const double turn = 0.37 * layer;
  // Runs from 0.8 on layer 0 to 1.0 on the last one; the division needs at least two layers.
  const double layerShade = 0.8 + 0.2 * layer / double(FoliageLayers.size() - 1);
  const double slant = std::hypot(cone.radius, cone.apex - cone.bottom);
  // A whole number of tiles lets the texture meet itself at the seam. A radius of 10 gives 7.39,
  // rounded to 7.
  const double uTiles = std::max(3.0, std::round(TwoPi * cone.radius / FoliageTileLength));
  const double vTiles = slant / FoliageTileLength;

  uint32_t apex = uint32_t(mesh.positions.size());
  for (int j = 0; j <= n; ++j) {
    mesh.positions.push_back({0, cone.apex, 0});
    // Each tip copy takes the u halfway between the two ring corners of its triangle, so the
    // texture is not skewed to one side.
    mesh.texCoords.push_back({uTiles * (j + 0.5) / n, 0});
    mesh.colors.push_back(Grey(0.4 * layerShade, NeedleTint));
  }
  uint32_t upper = apex;
  for (int k = 1; k <= FoliageRings; ++k) {
    double t = double(k) / FoliageRings;
    double y = Lerp(cone.apex, cone.bottom, t);
    uint32_t ring = uint32_t(mesh.positions.size());
    for (int j = 0; j <= n; ++j) {
      double angle = SegmentAngle(j, n) + turn;
      Vec3 p = RingPoint(ConeRadius(cone, y), y, angle);
      mesh.positions.push_back(p);
      mesh.texCoords.push_back({uTiles * j / n, vTiles * t});
      mesh.colors.push_back(FoliageColor(cone, angle, t, p, layerShade));
    }
    if (k == 1)
      AddPoint(mesh, apex, ring, n, FoliageMaterial);
    else
      AddBand(mesh, upper, ring, n, FoliageMaterial);
    // This ring becomes the upper edge of the next band.
    upper = ring;
  }

  // The underside, in shadow, darkest at the trunk.
  uint32_t centre = uint32_t(mesh.positions.size());
  mesh.positions.push_back({0, cone.bottom, 0});
  mesh.texCoords.push_back({0, 0});
  mesh.colors.push_back(Grey(0.22 * layerShade, NeedleTint));
  uint32_t rim = uint32_t(mesh.positions.size());
  for (int j = 0; j <= n; ++j) {
    // Repeats the positions of the side's lowest edge as separate vertices, because the underside
    // needs darker colours and a flat texture mapping. The turn must match the one used for the
    // side, or the edges would part.
    Vec3 p = RingPoint(cone.radius, cone.bottom, SegmentAngle(j, n) + turn);
    mesh.positions.push_back(p);
    mesh.texCoords.push_back({p.x / FoliageTileLength, p.z / FoliageTileLength});
    mesh.colors.push_back(Grey(0.42 * layerShade * Mottle(p), NeedleTint));
  }
  AddCap(mesh, centre, rim, n, false, FoliageMaterial);
}

// The trunk is bright where it shows below the crown and dark inside it.
Color BarkColor(double angle, double y, Vec3 p) {
  double light = 0.5 + 0.55 * SunLight({std::cos(angle), 0.0, std::sin(angle)});
  // Fades from full brightness at y = -9 to 0.35 at y = 0 and above. The lowest ring is darkened
  // to 0.8, which works because AddTrunk passes Trunk.bottom itself as a height.
  double occlusion = Lerp(1.0, 0.35, SmoothStep(-9.0, 0.0, y)) * (y <= Trunk.bottom ? 0.8 : 1.0);
  return Grey(std::min(1.0, light * occlusion * Mottle(p)), BarkTint);
}

uint32_t AddTrunkRing(Mesh& mesh, double y) {
  const int n = TrunkSegments;
  const double circumference = TwoPi * Trunk.bottomRadius;
  uint32_t ring = uint32_t(mesh.positions.size());
  for (int j = 0; j <= n; ++j) {
    double angle = SegmentAngle(j, n);
    Vec3 p = RingPoint(FrustumRadius(Trunk, y), y, angle);
    mesh.positions.push_back(p);
    // Three tiles go round the trunk, so one tile is a third of the circumference tall. Measuring
    // by the bottom radius keeps v the same function of height on all rings, though the trunk's
    // radius varies.
    mesh.texCoords.push_back({3.0 * j / n, 3.0 * (Trunk.top - y) / circumference});
    mesh.colors.push_back(BarkColor(angle, y, p));
  }
  return ring;
}

uint32_t AddCentre(Mesh& mesh, double y, double shade) {
  mesh.positions.push_back({0, y, 0});
  mesh.texCoords.push_back({0.5, 0.5});
  mesh.colors.push_back(Grey(shade, BarkTint));
  return uint32_t(mesh.positions.size() - 1);
}

void AddTrunk(Mesh& mesh) {
  // Listed from top to bottom, as AddBand expects the upper ring first. The inner heights give the
  // vertex colours places to follow the fade in BarkColor, since colours are only interpolated
  // between rings.
  const double heights[] = {Trunk.top, 0.0, -7.0, -10.0, Trunk.bottom};
  uint32_t upper = AddTrunkRing(mesh, heights[0]);
  uint32_t top = upper;
  for (size_t k = 1; k < std::size(heights); ++k) {
    uint32_t lower = AddTrunkRing(mesh, heights[k]);
    AddBand(mesh, upper, lower, TrunkSegments, BarkMaterial);
    upper = lower;
  }
  // The caps reuse the side's end rings, so only a centre vertex is added for each. After the
  // loop, upper holds the lowest ring.
  AddCap(mesh, AddCentre(mesh, Trunk.top, 0.3), top, TrunkSegments, true, BarkMaterial);
  AddCap(mesh, AddCentre(mesh, Trunk.bottom, 0.3), upper, TrunkSegments, false, BarkMaterial);
}

Material TreeMaterial(const char* name, const char* texture) {
  return {name, true, {1, 1, 1, 1}, 0, {}, {}, texture};
}

}  // namespace

Model BuildTree() {
  Model model{"tree.x",
              XEncoding::Text,
              {},
              {{"bark.jpg", BuildBarkTexture()}, {"needles.png", BuildFoliageTexture()}}};
  Mesh& mesh = model.mesh;
  mesh.name = "Tree";
  // The order must match BarkMaterial and FoliageMaterial, which are indices into this list.
  mesh.materials = {TreeMaterial("Bark", "bark.jpg"), TreeMaterial("Needles", "needles.png")};
  AddTrunk(mesh);
  for (size_t layer = 0; layer < FoliageLayers.size(); ++layer)
    AddFoliageLayer(mesh, FoliageLayers[layer], int(layer));
  return model;
}
