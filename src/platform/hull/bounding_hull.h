// A closed convex mesh round a set of points, for use as a model's occluder:
// the points' convex hull, or where that has too many faces, fewer of its own
// planes, so that it still holds every point.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace hull {

using Point = std::array<float, 3>;

// A triangle list; each triangle winds clockwise seen from outside (the
// front face of a left-handed, Direct3D-style mesh).
struct Mesh {
  std::vector<Point> positions;
  std::vector<uint32_t> indices;
};

// The intersection of half-spaces, each the side of a plane of the points'
// convex hull that holds them, moved outwards by a small margin (a
// hundred-thousandth of the points' extent, plus what float rounding of the
// corners can take back). With every hull plane that is the hull itself.
// When it would have more than maxTriangles triangles, only some hull planes
// are kept, plus the six of the points' bounding box: dropping a half-space
// can only grow the solid, so it still holds every point. Planes are kept
// greedily by area times how far their normal turns from those already kept.
// False with the reason when the points span no solid (fewer than four, or
// all in one plane) or maxTriangles is below 12 (a box).
bool BoundingHull(const std::vector<Point>& points, uint32_t maxTriangles, Mesh& out,
                  std::string& error);

}  // namespace hull
