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
//
// Above QhullMostPoints points, where qhull's time grows large (every point of
// a million on the hull takes it 21 s), no hull of the points is made: the
// solid is cut from the support planes of the box's faces, edges and corners
// alone (the 26 directions, fewer where maxTriangles asks), each placed at
// the farthest point and moved out by the margin, so that it still holds
// every point, at a cost linear in the points. There points spanning no
// solid are refused where their box is flat; points in one tilted plane get a
// slab as thin as the margin.
//
// False with the reason when the points span no solid (fewer than four, or
// all in one plane, on one line or at one point: "all vertices lie in one
// plane or one point") or maxTriangles is below 12 (a box).
// Points with every one on their hull: 30,000 take qhull 0.24 s, 100,000
// take 1.1 s, 300,000 take 4.7 s.
constexpr size_t QhullMostPoints = 65536;

bool BoundingHull(const std::vector<Point>& points, uint32_t maxTriangles, Mesh& out,
                  std::string& error);

}  // namespace hull
