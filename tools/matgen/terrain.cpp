/*
 * Builds the ground as a regular grid over a height function of x and z. Normals and colours are
 * sampled from that same function rather than from the finished faces, so a change to the height
 * formula reaches the lighting too.
 */
#include "terrain.h"

#include "noise.h"
#include "sun.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int Cells = 100;  // per side
constexpr double HalfSize = 500.0;
constexpr double UnitsPerTextureTile = 32.0;

// A square-ish distance from the centre, so the flat area covers the square
// the trees stand in rather than only its inscribed circle.
double SquareDistance(double x, double z) {
  // The fourth root of x^4 + z^4: the corner (160, 160) gives about 190, still inside the flat
  // limit of 195, where the plain distance would be 226.
  return std::sqrt(std::sqrt(x * x * x * x + z * z * z * z));
}

Vec3 TerrainNormal(double x, double z) {
  constexpr double step = 2.0;
  double dx = TerrainHeight(x + step, z) - TerrainHeight(x - step, z);
  double dz = TerrainHeight(x, z + step) - TerrainHeight(x, z - step);
  // Central differences span 2 * step, so the slope vector is scaled by that length instead of
  // divided; level ground gives (0, 1, 0).
  return Normalize({-dx, 2 * step, -dz});
}

Color TerrainColor(double x, double z) {
  double light = 0.52 + 0.58 * std::max(0.0, Dot(TerrainNormal(x, z), SunDirection()));
  double dryness = SmoothStep(0.45, 0.75, Fbm3(x / 90.0, 3.5, z / 90.0, 3, 0.5, 11));
  double shade = 0.88 + 0.12 * Fbm3(x / 23.0, 7.5, z / 23.0, 2, 0.5, 12);
  // Direct sun can bring light to 1.10, so it is capped before the shade is applied.
  double k = std::min(1.0, light) * shade;
  return {k * Lerp(0.92, 1.0, dryness), k * Lerp(1.0, 0.90, dryness), k * Lerp(0.90, 0.62, dryness),
          1.0};
}

uint32_t GridIndex(int column, int row) { return uint32_t(row * (Cells + 1) + column); }

}  // namespace

double TerrainHeight(double x, double z) {
  double ripple = 0.9 * (Fbm3(x / 45.0, 0.5, z / 45.0, 2, 0.5, 21) - 0.5);
  // Zero up to 195, so only the ripple of at most 0.45 either way remains there; squaring it below
  // makes the hills start more gently.
  double rise = SmoothStep(195.0, 480.0, SquareDistance(x, z));
  double hills = 18.0 + 120.0 * Fbm3(x / 170.0, 1.5, z / 170.0, 4, 0.5, 22);
  return ripple + rise * rise * hills;
}

Model BuildTerrain() {
  Model model{"terrain.x", XEncoding::Binary, {}, {{"grass.png", BuildGrassTexture()}}};
  Mesh& mesh = model.mesh;
  mesh.name = "Terrain";
  const double spacing = 2 * HalfSize / Cells;
  for (int row = 0; row <= Cells; ++row) {
    for (int column = 0; column <= Cells; ++column) {
      double x = -HalfSize + column * spacing, z = -HalfSize + row * spacing;
      mesh.positions.push_back({x, TerrainHeight(x, z), z});
      mesh.texCoords.push_back(
          {(x + HalfSize) / UnitsPerTextureTile, (HalfSize - z) / UnitsPerTextureTile});
      mesh.colors.push_back(TerrainColor(x, z));
    }
  }
  // Rows run along +z and columns along +x: this order is clockwise seen
  // from above.
  for (int row = 0; row < Cells; ++row)
    for (int column = 0; column < Cells; ++column)
      mesh.faces.push_back({GridIndex(column, row), GridIndex(column, row + 1),
                            GridIndex(column + 1, row + 1), GridIndex(column + 1, row)});
  // Must follow the face loops, since it takes its length from the face count.
  mesh.faceMaterials.assign(mesh.faces.size(), 0);
  mesh.materials.push_back({"Grass", false, {1, 1, 1, 1}, 0, {}, {}, "grass.png"});
  return model;
}
