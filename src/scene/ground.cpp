/*
 * Answers how high the terrain is at a point and how high a model must stand on it. BuildGround
 * copies the terrain's triangles and bins them into a grid seen from above; GroundHeight then
 * tests only the triangles of one cell. ModelFooting finds the rectangle a model rests on, and
 * StandingHeight samples the ground under it. All share Ground, which BuildGround must fill first;
 * until then every height is 0.
 */
#include "scene/ground.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/mesh_model.h"
#include "scene/mesh_triangles.h"

GroundRecord Ground{};

namespace {

constexpr int CellsAcross = 64;

int CellColumn(float x) {
  // A point on the far edge gives Columns, one too many; the clamp puts it in the last cell.
  return std::clamp(int(std::floor((x - Ground.LowX) / Ground.CellSize)), 0, Ground.Columns - 1);
}
int CellRow(float z) {
  return std::clamp(int(std::floor((z - Ground.LowZ) / Ground.CellSize)), 0, Ground.Rows - 1);
}

// Needs at least one position, which BuildGround checks.
void BinTriangles() {
  GroundRecord& g = Ground;
  float highX = g.Positions[0].x, highZ = g.Positions[0].z;
  g.LowX = highX;
  g.LowZ = highZ;
  for (const D3DXVECTOR3& p : g.Positions) {
    g.LowX = std::min(g.LowX, p.x);
    g.LowZ = std::min(g.LowZ, p.z);
    highX = std::max(highX, p.x);
    highZ = std::max(highZ, p.z);
  }
  // The longer side gets 64 cells: a terrain of 128 by 32 has cells of 2, 64 columns and 16 rows.
  // The 1e-3 keeps the size above zero when all points coincide.
  g.CellSize = std::max({highX - g.LowX, highZ - g.LowZ, 1e-3f}) / float(CellsAcross);
  g.Columns = std::max(1, int(std::ceil((highX - g.LowX) / g.CellSize)));
  g.Rows = std::max(1, int(std::ceil((highZ - g.LowZ) / g.CellSize)));
  g.Cells.assign(size_t(g.Columns) * g.Rows, {});
  for (uint32_t first = 0; first + 2 < g.Indices.size(); first += 3) {
    const D3DXVECTOR3 &a = g.Positions[g.Indices[first]], &b = g.Positions[g.Indices[first + 1]],
                      &c = g.Positions[g.Indices[first + 2]];
    // Each triangle goes into every cell its bounding box touches, so looking in the point's own
    // cell is enough.
    const int left = CellColumn(std::min({a.x, b.x, c.x})),
              right = CellColumn(std::max({a.x, b.x, c.x}));
    const int top = CellRow(std::min({a.z, b.z, c.z})), bottom = CellRow(std::max({a.z, b.z, c.z}));
    for (int row = top; row <= bottom; ++row)
      for (int column = left; column <= right; ++column)
        g.Cells[size_t(row) * g.Columns + column].push_back(first);
  }
}

// The triangle's height at (x, z), or false when the point lies outside it
// seen from above (or the triangle stands on edge).
bool HeightIn(uint32_t first, float x, float z, float* height) {
  const GroundRecord& g = Ground;
  const D3DXVECTOR3 &a = g.Positions[g.Indices[first]], &b = g.Positions[g.Indices[first + 1]],
                    &c = g.Positions[g.Indices[first + 2]];
  // Twice the triangle's signed area seen from above; u, v and w are the weights of a, b and c at
  // the point.
  const double d = double(b.z - c.z) * (a.x - c.x) + double(c.x - b.x) * (a.z - c.z);
  if (std::fabs(d) < 1e-12) return false;
  const double u = (double(b.z - c.z) * (x - c.x) + double(c.x - b.x) * (z - c.z)) / d;
  const double v = (double(c.z - a.z) * (x - c.x) + double(a.x - c.x) * (z - c.z)) / d;
  const double w = 1.0 - u - v;
  // The slight slack keeps a point on a shared edge from falling between both triangles through
  // rounding.
  constexpr double edge = -1e-6;
  if (u < edge || v < edge || w < edge) return false;
  *height = float(u * a.y + v * b.y + w * c.y);
  return true;
}

}  // namespace

bool BuildGround(MeshModel* terrain) {
  ForgetGround();
  // No terrain counts as success and leaves flat ground at height 0.
  if (!terrain) return true;
  if (!terrain->MeshObject ||
      !ReadMeshTriangles(terrain->MeshObject, &Ground.Positions, &Ground.Indices)) {
    ForgetGround();
    return false;
  }
  if (!Ground.Positions.empty()) BinTriangles();
  return true;
}

void ForgetGround() { Ground = {}; }

float GroundHeight(float x, float z) {
  const GroundRecord& g = Ground;
  if (g.Cells.empty()) return 0.0f;
  if (x < g.LowX || z < g.LowZ || x > g.LowX + g.CellSize * g.Columns ||
      z > g.LowZ + g.CellSize * g.Rows)
    return 0.0f;
  float highest = -std::numeric_limits<float>::infinity(), height = 0.0f;
  // Where surfaces overlap, the highest wins; a cell with no triangle under the point leaves
  // -infinity, which becomes 0.
  for (uint32_t first : g.Cells[size_t(CellRow(z)) * g.Columns + CellColumn(x)])
    if (HeightIn(first, x, z, &height)) highest = std::max(highest, height);
  return std::isfinite(highest) ? highest : 0.0f;
}

bool ModelFooting(MeshModel* model, Footing* footing) {
  std::vector<D3DXVECTOR3> positions;
  if (!model->MeshObject || !ReadMeshPositions(model->MeshObject, &positions) || positions.empty())
    return false;
  float lowest = positions[0].y, highest = positions[0].y;
  for (const D3DXVECTOR3& p : positions) {
    lowest = std::min(lowest, p.y);
    highest = std::max(highest, p.y);
  }
  // Vertices in the lowest hundredth of the height count as the foot: for a model from 0 to 20,
  // those up to 0.2. The lowest vertex is in the band, so the rectangle is never empty.
  const float band = lowest + 0.01f * (highest - lowest);
  Footing f{lowest, INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const D3DXVECTOR3& p : positions) {
    if (p.y > band) continue;
    f.LowX = std::min(f.LowX, p.x);
    f.LowZ = std::min(f.LowZ, p.z);
    f.HighX = std::max(f.HighX, p.x);
    f.HighZ = std::max(f.HighZ, p.z);
  }
  *footing = f;
  return true;
}

float StandingHeight(const Footing& f, float x, float z, float yaw) {
  const float c = std::cos(yaw), s = std::sin(yaw);
  // The footing's four corners and its middle, in model space.
  const float feet[5][2] = {{f.LowX, f.LowZ},
                            {f.HighX, f.LowZ},
                            {f.LowX, f.HighZ},
                            {f.HighX, f.HighZ},
                            {0.5f * (f.LowX + f.HighX), 0.5f * (f.LowZ + f.HighZ)}};
  float ground = INFINITY;
  for (const auto& foot : feet) {
    // As D3DXMatrixRotationY turns a row vector: (x c + z s, y, z c - x s).
    const float worldX = x + foot[0] * c + foot[1] * s, worldZ = z + foot[1] * c - foot[0] * s;
    ground = std::min(ground, GroundHeight(worldX, worldZ));
  }
  // Setting the model by the lowest of the five samples leaves none of them hanging above the
  // ground. With ground at 3 and Lowest at -0.5, the origin goes to 3.5.
  return ground - f.Lowest;
}
