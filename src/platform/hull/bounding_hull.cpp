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
  std::vector<Vector> normals = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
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
    const Vector turn =
        Cross(Minus(corners[b], corners[a]), Minus(corners[c], corners[a]));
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
  std::vector<Facet> facets;
  // qhull fails on points that span no solid; its own words for that name its internals.
  if (points.size() < 4 || !RunQhull(points, "", facets, error)) {
    error = "all vertices lie in one plane or one point";
    return false;
  }
  const double margin = Margin(points);
  const Vector inside = Mean(points);
  if (!Triangulate(points, out, error)) {
    error = "qhull: " + error;
    return false;
  }
  // A solid cut by P planes has at most 2P - 4 corners, so at most 4P - 12
  // triangles; when rounding leaves more, fewer planes are tried.
  for (size_t planes = (maxTriangles + 12) / 4; out.indices.size() / 3 > maxTriangles && planes >= 6;
       --planes) {
    std::vector<HalfSpace> halfSpaces;
    for (const Vector& normal : ChooseNormals(facets, planes))
      halfSpaces.push_back(Supporting(normal, points, margin));
    std::vector<Vector> corners;
    if (!Corners(halfSpaces, inside, corners, error) || !Triangulate(corners, out, error)) {
      error = "qhull: " + error;
      return false;
    }
  }
  if (out.indices.size() / 3 <= maxTriangles) {
    Enlarge(out, points, inside, margin / 2.0);
    return true;
  }
  error = "no bounding hull within " + std::to_string(maxTriangles) + " triangles";
  return false;
}

}  // namespace hull
