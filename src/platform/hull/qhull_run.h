// One run of qhull's 3-d convex hull, its facets copied out.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace hull {

using Vector = std::array<double, 3>;

// A facet of the hull: points p on it satisfy normal . p + offset = 0, the
// hull lies where that is negative; the normal has unit length.
struct Facet {
  Vector normal;
  double offset;
  double area;
  std::vector<int> vertices;  // indices into the points, in no particular order
};

// The convex hull of the points with qhull's options (e.g. "Qt" for
// triangles only). False with qhull's first message line when it fails, as
// for points that span no solid.
bool RunQhull(const std::vector<Vector>& points, const char* options, std::vector<Facet>& facets,
              std::string& error);

}  // namespace hull
