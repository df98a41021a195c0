#include "platform/hull/bounding_hull.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/hull/qhull_run.h"

namespace hull {
namespace {

// The points x with normal . x <= offset.
struct HalfSpace {
  Vector normal;
  double offset;
};

double Dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vector Cross(const Vector& a, const Vector& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vector Minus(const Vector& a, const Vector& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// How far the solid is moved out past the points: enough to cover qhull's
// round-off and the rounding of the corners to float.
double Margin(const std::vector<Vector>& points) {
  Vector low = points[0], high = points[0];
  double largest = 0.0;
  for (const Vector& p : points) {
    for (int axis = 0; axis < 3; ++axis) {
      low[axis] = std::min(low[axis], p[axis]);
      high[axis] = std::max(high[axis], p[axis]);
      largest = std::max(largest, std::fabs(p[axis]));
    }
  }
  const double size = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
  return 1e-5 * size + 8.0 * FLT_EPSILON * largest;
}

// The plane with this normal that touches the points, moved out by margin.
HalfSpace Supporting(const Vector& normal, const std::vector<Vector>& points, double margin) {
  double offset = -INFINITY;
  for (const Vector& p : points) offset = std::max(offset, Dot(normal, p));
  return {normal, offset + margin};
}

// Up to `keep` facet normals: each next one the largest in area times how far
// it turns from every normal in `kept`.
void KeepNormals(const std::vector<Facet>& facets, size_t keep, std::vector<Vector>& kept) {
  std::vector<double> closest(facets.size(), -1.0);  // largest cosine to a kept normal
  std::vector<bool> taken(facets.size(), false);
  const auto notice = [&](const Vector& normal) {
    for (size_t i = 0; i < facets.size(); ++i)
      closest[i] = std::max(closest[i], Dot(facets[i].normal, normal));
  };
  for (const Vector& normal : kept) notice(normal);
  for (size_t round = 0; round < keep; ++round) {
    size_t best = facets.size();
    double bestScore = -1.0;
    for (size_t i = 0; i < facets.size(); ++i) {
      const double score = facets[i].area * (1.0 - closest[i]);
      if (!taken[i] && score > bestScore) {
        best = i;
        bestScore = score;
      }
    }
    if (best == facets.size()) return;
    taken[best] = true;
    kept.push_back(facets[best].normal);
    notice(facets[best].normal);
  }
}

// The normals of the half-spaces to keep when at most `planes` may be: the
// bounding box's six, then hull facets.
std::vector<Vector> ChooseNormals(const std::vector<Facet>& facets, size_t planes) {
  std::vector<Vector> normals = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                 {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  KeepNormals(facets, planes - 6, normals);
  return normals;
}

// The corners of the bounded intersection of the half-spaces, all of which
// hold `inside` strictly: the facets of the hull of the dual points
// n / (offset - n . inside) are the corners, each inside + m / -o for the
// facet m . q + o = 0.
bool Corners(const std::vector<HalfSpace>& halfSpaces, const Vector& inside,
             std::vector<Vector>& corners, std::string& error) {
  std::vector<Vector> dual;
  for (const HalfSpace& h : halfSpaces) {
    const double distance = h.offset - Dot(h.normal, inside);
    dual.push_back({h.normal[0] / distance, h.normal[1] / distance, h.normal[2] / distance});
  }
  std::vector<Facet> facets;
  if (!RunQhull(dual, "", facets, error)) return false;
  corners.clear();
  for (const Facet& f : facets) {
    const double scale = -1.0 / f.offset;
    // Rounded to float here, so that the last hull is made of the corners
    // as they are stored.
    corners.push_back({static_cast<float>(inside[0] + f.normal[0] * scale),
                       static_cast<float>(inside[1] + f.normal[1] * scale),
                       static_cast<float>(inside[2] + f.normal[2] * scale)});
  }
  return true;
}

// The triangulated hull of the corners, wound clockwise seen from outside.
bool Triangulate(const std::vector<Vector>& corners, Mesh& out, std::string& error) {
  std::vector<Facet> facets;
  if (!RunQhull(corners, "Qt", facets, error)) return false;
  out = Mesh{};
  std::vector<int> index(corners.size(), -1);
  for (const Facet& f : facets) {
    int a = f.vertices[0], b = f.vertices[1], c = f.vertices[2];
    const Vector turn = Cross(Minus(corners[b], corners[a]), Minus(corners[c], corners[a]));
    if (Dot(turn, f.normal) < 0.0) std::swap(b, c);
    for (int corner : {a, b, c}) {
      if (index[corner] < 0) {
        index[corner] = static_cast<int>(out.positions.size());
        out.positions.push_back({static_cast<float>(corners[corner][0]),
                                 static_cast<float>(corners[corner][1]),
                                 static_cast<float>(corners[corner][2])});
      }
      out.indices.push_back(static_cast<uint32_t>(index[corner]));
    }
  }
  return true;
}

// qhull merges nearly coplanar facets, which can pull a corner in by a few
// round-offs: the solid is scaled about `inside` until every triangle's
// plane is at least `margin` past every point. Slivers thinner than the
// margin (a merged facet's corner on its edge) have no plane to speak of and
// are left to their neighbours.
void Enlarge(Mesh& mesh, const std::vector<Vector>& points, const Vector& inside, double margin) {
  double scale = 1.0;
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    Vector corner[3];
    for (int k = 0; k < 3; ++k) {
      const Point& p = mesh.positions[mesh.indices[t + k]];
      corner[k] = {p[0] - inside[0], p[1] - inside[1], p[2] - inside[2]};
    }
    Vector normal = Cross(Minus(corner[1], corner[0]), Minus(corner[2], corner[0]));
    const double length = std::sqrt(Dot(normal, normal));
    double longest = 0.0;
    for (int k = 0; k < 3; ++k) {
      const Vector edge = Minus(corner[(k + 1) % 3], corner[k]);
      longest = std::max(longest, std::sqrt(Dot(edge, edge)));
    }
    if (length <= margin * longest) continue;  // height length / longest below the margin
    for (double& n : normal) n /= length;
    const double reach = Dot(normal, corner[0]);  // the plane's distance from `inside`
    double farthest = -INFINITY;
    for (const Vector& p : points) farthest = std::max(farthest, Dot(normal, Minus(p, inside)));
    if (farthest + margin > reach) scale = std::max(scale, (farthest + 2.0 * margin) / reach);
  }
  if (scale == 1.0) return;
  for (Point& p : mesh.positions)
    for (int axis = 0; axis < 3; ++axis)
      p[axis] = static_cast<float>(inside[axis] + scale * (p[axis] - inside[axis]));
}

// The points, how far a solid round them keeps past each, and a point inside.
struct Solid {
  const std::vector<Vector>& points;
  double margin;
  Vector inside;
};

// The solid cut by the half-spaces of these normals, each moved out to the
// margin past every point.
bool Cut(const Solid& solid, const std::vector<Vector>& normals, Mesh& out, std::string& error) {
  std::vector<HalfSpace> halfSpaces;
  for (const Vector& normal : normals)
    halfSpaces.push_back(Supporting(normal, solid.points, solid.margin));
  std::vector<Vector> corners;
  if (!Corners(halfSpaces, solid.inside, corners, error) || !Triangulate(corners, out, error)) {
    error = "qhull: " + error;
    return false;
  }
  return true;
}

// A solid cut by P planes has at most 2P - 4 corners, so at most 4P - 12
// triangles; when rounding leaves more, fewer planes are tried, from
// `planes` down to the six a box needs. normalsFor(P) gives P normals.
template <class NormalsFor>
bool CutWithin(const Solid& solid, uint32_t maxTriangles, size_t planes, Mesh& out,
               std::string& error, NormalsFor normalsFor) {
  for (; planes >= 6; --planes) {
    if (!Cut(solid, normalsFor(planes), out, error)) return false;
    if (out.indices.size() / 3 <= maxTriangles) return true;
  }
  error = "no bounding hull within " + std::to_string(maxTriangles) + " triangles";
  return false;
}

// Whether the points' bounding box has no extent along some axis.
bool BoxIsFlat(const std::vector<Vector>& points) {
  for (int axis = 0; axis < 3; ++axis) {
    const auto [low, high] =
        std::minmax_element(points.begin(), points.end(),
                            [&](const Vector& a, const Vector& b) { return a[axis] < b[axis]; });
    if ((*low)[axis] == (*high)[axis]) return true;
  }
  return false;
}

// The 26 directions of the box's faces, edges and corners, in that order:
// support planes that need no hull of the points to be placed.
std::vector<Vector> SupportNormals() {
  std::vector<Vector> normals = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                 {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
  const double corner = 1.0 / std::sqrt(3.0), edge = 1.0 / std::sqrt(2.0);
  for (double x : {-corner, corner})
    for (double y : {-corner, corner})
      for (double z : {-corner, corner}) normals.push_back({x, y, z});
  for (double a : {-edge, edge})
    for (double b : {-edge, edge}) {
      normals.push_back({a, b, 0});
      normals.push_back({a, 0, b});
      normals.push_back({0, a, b});
    }
  return normals;
}

constexpr const char* SpansNoSolid = "all vertices lie in one plane or one point";

// The points' exact hull, or where that has more than maxTriangles
// triangles, fewer of its own planes and the box's.
bool FromQhull(const Solid& solid, uint32_t maxTriangles, Mesh& out, std::string& error) {
  std::vector<Facet> facets;
  // qhull fails on points that span no solid; its own words for that name its internals.
  if (!RunQhull(solid.points, "", facets, error)) {
    error = SpansNoSolid;
    return false;
  }
  if (!Triangulate(solid.points, out, error)) {
    error = "qhull: " + error;
    return false;
  }
  return out.indices.size() / 3 <= maxTriangles ||
         CutWithin(solid, maxTriangles, (maxTriangles + 12) / 4, out, error,
                   [&](size_t planes) { return ChooseNormals(facets, planes); });
}

// No hull of the points: the first of the 26 support planes.
bool FromSupportPlanes(const Solid& solid, uint32_t maxTriangles, Mesh& out, std::string& error) {
  const std::vector<Vector> normals = SupportNormals();
  const size_t planes = std::min<size_t>((maxTriangles + 12) / 4, normals.size());
  return CutWithin(solid, maxTriangles, planes, out, error, [&](size_t count) {
    return std::vector<Vector>(normals.begin(), normals.begin() + long(count));
  });
}

Vector Mean(const std::vector<Vector>& points) {
  Vector sum{0, 0, 0};
  for (const Vector& p : points)
    for (int axis = 0; axis < 3; ++axis) sum[axis] += p[axis];
  const double n = static_cast<double>(points.size());
  return {sum[0] / n, sum[1] / n, sum[2] / n};
}

}  // namespace

bool BoundingHull(const std::vector<Point>& input, uint32_t maxTriangles, Mesh& out,
                  std::string& error) {
  if (maxTriangles < 12) {
    error = "a bounding hull needs at least 12 triangles";
    return false;
  }
  std::vector<Vector> points;
  for (const Point& p : input) points.push_back({p[0], p[1], p[2]});
  const bool pastQhull = points.size() > QhullMostPoints;
  if (points.size() < 4 || (pastQhull && BoxIsFlat(points))) {
    error = SpansNoSolid;
    return false;
  }
  const Solid solid{points, Margin(points), Mean(points)};
  const bool made = pastQhull ? FromSupportPlanes(solid, maxTriangles, out, error)
                              : FromQhull(solid, maxTriangles, out, error);
  if (made) Enlarge(out, points, solid.inside, solid.margin / 2.0);
  return made;
}

}  // namespace hull
