/*
 * Measures triangle meshes for the generator's tests: connectedness, closedness, volume and
 * distance from face planes. Welded maps each vertex to the first one at the same position, and
 * Pieces and IsClosed compare these indices, so a seam does not count as a gap. The pieces
 * themselves keep the mesh's own vertex indices, so they must be passed on together with the mesh
 * they came from.
 */
#include "mesh_checks.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

namespace {

using Key = std::tuple<double, double, double>;

// Positions are compared exactly: two that differ by a rounding error stay separate vertices.
Key PositionKey(const Mesh& mesh, uint32_t i) {
  const Vec3& p = mesh.positions[i];
  return {p.x, p.y, p.z};
}

// Index of the first vertex at each vertex's position.
std::vector<uint32_t> Welded(const Mesh& mesh) {
  // emplace leaves an existing entry alone and returns it, so the positions A, B, A give 0, 1, 0.
  std::map<Key, uint32_t> first;
  std::vector<uint32_t> weld(mesh.positions.size());
  for (uint32_t i = 0; i < mesh.positions.size(); ++i)
    weld[i] = first.emplace(PositionKey(mesh, i), i).first->second;
  return weld;
}

// Finds the root of a set and shortens the path on the way by pointing visited entries at their
// grandparent. With 3 -> 2 -> 1 -> 0, a call for 3 returns 0 and leaves 3 pointing at 1.
uint32_t Root(std::vector<uint32_t>& parent, uint32_t i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

}  // namespace

std::vector<std::array<uint32_t, 3>> Triangles(const Mesh& mesh) {
  // A face 0,1,2,3 gives 0,1,2 and 0,2,3. Writing i + 1 < size keeps an empty face from wrapping
  // the unsigned size.
  std::vector<std::array<uint32_t, 3>> triangles;
  for (const auto& face : mesh.faces)
    for (size_t i = 1; i + 1 < face.size(); ++i)
      triangles.push_back({face[0], face[i], face[i + 1]});
  return triangles;
}

std::vector<std::vector<std::array<uint32_t, 3>>> Pieces(const Mesh& mesh) {
  std::vector<uint32_t> weld = Welded(mesh);
  std::vector<uint32_t> parent(mesh.positions.size());
  std::iota(parent.begin(), parent.end(), 0u);
  auto triangles = Triangles(mesh);
  for (const auto& t : triangles)
    for (int k = 1; k < 3; ++k) parent[Root(parent, weld[t[k]])] = Root(parent, weld[t[0]]);
  // Grouping waits until all triangles are joined, since a root can still change before that.
  // Vertices that no triangle uses make no piece.
  std::map<uint32_t, std::vector<std::array<uint32_t, 3>>> byRoot;
  for (const auto& t : triangles) byRoot[Root(parent, weld[t[0]])].push_back(t);
  std::vector<std::vector<std::array<uint32_t, 3>>> pieces;
  for (auto& [root, piece] : byRoot) pieces.push_back(std::move(piece));
  return pieces;
}

bool IsClosed(const Mesh& mesh, const std::vector<std::array<uint32_t, 3>>& piece) {
  std::vector<uint32_t> weld = Welded(mesh);
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  for (const auto& t : piece)
    for (int k = 0; k < 3; ++k) ++edges[{weld[t[k]], weld[t[(k + 1) % 3]]}];
  for (const auto& [edge, count] : edges) {
    auto reverse = edges.find({edge.second, edge.first});
    if (count != 1 || reverse == edges.end() || reverse->second != 1) return false;
  }
  return true;
}

// Adds up the signed tetrahedra between the origin and each triangle, each product being six times
// a volume. For a closed piece the parts outside cancel, so the origin's place does not matter.
double SignedVolume(const Mesh& mesh, const std::vector<std::array<uint32_t, 3>>& piece) {
  double volume = 0;
  for (const auto& t : piece)
    volume += Dot(mesh.positions[t[0]], Cross(mesh.positions[t[1]], mesh.positions[t[2]]));
  return volume / 6;
}

Vec3 FrontNormal(const Mesh& mesh, const std::array<uint32_t, 3>& t) {
  const auto& p = mesh.positions;
  return Cross(p[t[1]] - p[t[0]], p[t[2]] - p[t[0]]);
}

double PlaneExcess(const Mesh& mesh, const std::vector<std::array<uint32_t, 3>>& piece,
                   Vec3 point) {
  double excess = -1e300;
  for (const auto& t : piece) {
    Vec3 normal = FrontNormal(mesh, t);
    // A sliver's normal has no dependable direction, so it is skipped. If every triangle is
    // skipped, the result stays at -1e300.
    if (Length(normal) < 1e-9) continue;
    excess = std::max(excess, Dot(Normalize(normal), point - mesh.positions[t[0]]));
  }
  return excess;
}
