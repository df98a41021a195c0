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

// The points' convex hull (qhull), scaled about the points' mean just enough
// that every point lies inside every face by a small margin (a
// hundred-thousandth of the points' extent, plus what float rounding of the
// corners can take back). When that has more than maxTriangles triangles:
// the intersection of fewer half-spaces, each bounded by a hull facet's plane
// moved out to the margin past every point, plus the six of the points'
// bounding box. Dropping a half-space can only grow the solid, so it still
// holds every point. The facets are kept greedily, each next one the largest
// in area times how far its normal turns from those already kept; P planes
// give at most 4P - 12 triangles, so (maxTriangles + 12) / 4 are kept.
// False with the reason when the points span no solid (fewer than four, or
// all in one plane, on one line or at one point: "all vertices lie in one
// plane or one point") or maxTriangles is below 12 (a box).
bool BoundingHull(const std::vector<Point>& points, uint32_t maxTriangles, Mesh& out,
                  std::string& error);

}  // namespace hull
