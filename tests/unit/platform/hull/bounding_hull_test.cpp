#include "platform/hull/bounding_hull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <random>
#include <utility>

#include "platform/xfile/xfile.h"

namespace {

using hull::Point;

double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Per triangle: the outward normal of its clockwise winding (seen from
// outside, left-handed) and how far past its plane the point lies.
double Outside(const hull::Mesh& mesh, size_t triangle, const Point& p) {
  const Point& a = mesh.positions[mesh.indices[3 * triangle]];
  const Point& b = mesh.positions[mesh.indices[3 * triangle + 1]];
  const Point& c = mesh.positions[mesh.indices[3 * triangle + 2]];
  const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
  const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
  double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double length = std::sqrt(Dot3(n, n));
  const double d[3] = {double(p[0]) - a[0], double(p[1]) - a[1], double(p[2]) - a[2]};
  return Dot3(n, d) / length;
}

// A closed, consistently wound surface: every directed edge once, and its
// reverse once.
void ExpectClosed(const hull::Mesh& mesh) {
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  for (size_t t = 0; t < mesh.indices.size(); t += 3)
    for (int k = 0; k < 3; ++k) ++edges[{mesh.indices[t + k], mesh.indices[t + (k + 1) % 3]}];
  for (const auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1);
    EXPECT_EQ(edges.count({edge.second, edge.first}), 1u);
  }
}

// The height of a triangle over its longest edge.
double Height(const hull::Mesh& mesh, size_t triangle) {
  double longest = 0.0, twiceArea = 0.0;
  const Point* corner[3];
  for (int k = 0; k < 3; ++k) corner[k] = &mesh.positions[mesh.indices[3 * triangle + k]];
  for (int k = 0; k < 3; ++k) {
    const Point& a = *corner[k];
    const Point& b = *corner[(k + 1) % 3];
    longest = std::max(longest,
                       std::hypot(double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]));
  }
  const Point& a = *corner[0];
  const Point& b = *corner[1];
  const Point& c = *corner[2];
  const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
  const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
  const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                       u[0] * v[1] - u[1] * v[0]};
  twiceArea = std::sqrt(Dot3(n, n));
  return twiceArea / longest;
}

// The solid angle the triangle covers seen from p, over 4 pi, signed by
// its winding: positive where (b - a) x (c - a) points away from p (Van
// Oosterom and Strackee).
double WindingShare(const hull::Mesh& mesh, size_t triangle, const Point& p) {
  double r[3][3], length[3];
  for (int k = 0; k < 3; ++k) {
    const Point& c = mesh.positions[mesh.indices[3 * triangle + k]];
    for (int axis = 0; axis < 3; ++axis) r[k][axis] = double(c[axis]) - p[axis];
    length[k] = std::sqrt(Dot3(r[k], r[k]));
  }
  const double cross[3] = {r[1][1] * r[2][2] - r[1][2] * r[2][1],
                           r[1][2] * r[2][0] - r[1][0] * r[2][2],
                           r[1][0] * r[2][1] - r[1][1] * r[2][0]};
  const double numerator = Dot3(r[0], cross);
  const double denominator = length[0] * length[1] * length[2] + Dot3(r[0], r[1]) * length[2] +
                             Dot3(r[0], r[2]) * length[1] + Dot3(r[1], r[2]) * length[0];
  return 2.0 * std::atan2(numerator, denominator) / (4.0 * M_PI);
}

// Every point inside the closed surface (winding number 1), on the inner
// side of every triangle that is more than a sliver, and the centre of the
// hull's corners on the inner side too (the winding faces out).
void ExpectEncloses(const hull::Mesh& mesh, const std::vector<Point>& points, float size) {
  Point centre{0, 0, 0};
  for (const Point& p : mesh.positions)
    for (int axis = 0; axis < 3; ++axis) centre[axis] += p[axis] / mesh.positions.size();
  double worst = -INFINITY;
  for (size_t t = 0; t < mesh.indices.size() / 3; ++t) {
    if (Height(mesh, t) < 1e-5 * size) continue;
    for (const Point& p : points) worst = std::max(worst, Outside(mesh, t, p));
    EXPECT_LT(Outside(mesh, t, centre), 0.0) << "triangle " << t << " faces inwards";
  }
  EXPECT_LE(worst, 0.0) << "a point lies outside a face";
  size_t outside = 0;
  for (const Point& p : points) {
    double winding = 0.0;
    for (size_t t = 0; t < mesh.indices.size() / 3; ++t) winding += WindingShare(mesh, t, p);
    outside += std::fabs(winding - 1.0) > 1e-3;
  }
  EXPECT_EQ(outside, 0u) << "points outside the closed surface";
}

float Size(const std::vector<Point>& points) {
  Point low = points[0], high = points[0];
  for (const Point& p : points)
    for (int axis = 0; axis < 3; ++axis) {
      low[axis] = std::min(low[axis], p[axis]);
      high[axis] = std::max(high[axis], p[axis]);
    }
  return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
}

// No corner beyond the points' bounding box by more than the margin: the
// hull is no looser than the box, and made of the model's own planes.
void ExpectWithinTheBox(const hull::Mesh& mesh, const std::vector<Point>& points) {
  Point low = points[0], high = points[0];
  for (const Point& p : points)
    for (int axis = 0; axis < 3; ++axis) {
      low[axis] = std::min(low[axis], p[axis]);
      high[axis] = std::max(high[axis], p[axis]);
    }
  const float size = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
  float largest = 0.0f;
  for (int axis = 0; axis < 3; ++axis)
    largest = std::max({largest, std::fabs(low[axis]), std::fabs(high[axis])});
  const float slack = 1e-3f * size + 16 * FLT_EPSILON * largest;
  for (const Point& p : mesh.positions)
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(p[axis], low[axis] - slack);
      EXPECT_LE(p[axis], high[axis] + slack);
    }
}

std::vector<Point> Box(float x, float y, float z, float size) {
  std::vector<Point> corners;
  for (int i = 0; i < 8; ++i)
    corners.push_back(
        {x + (i & 1 ? size : -size), y + (i & 2 ? size : -size), z + (i & 4 ? size : -size)});
  return corners;
}

std::vector<Point> Ball(int count, float radius) {
  std::mt19937 random(7);
  std::normal_distribution<float> normal;
  std::vector<Point> points;
  for (int i = 0; i < count; ++i) {
    const Point d{normal(random), normal(random), normal(random)};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    points.push_back({radius * d[0] / length, radius * d[1] / length, radius * d[2] / length});
  }
  return points;
}

// The vertices of one of our mesh files, by its path below the source tree.
std::vector<Point> MeshVertices(const char* file) {
  xfile::Mesh tree;
  std::string error;
  EXPECT_TRUE(xfile::ReadMesh(std::string(OCC_SOURCE_DIR) + "/" + file, tree, error)) << error;
  std::vector<Point> points;
  for (const xfile::Vertex& v : tree.vertices)
    points.push_back({v.position[0], v.position[1], v.position[2]});
  return points;
}

struct EnclosingCase {
  const char* name;
  std::vector<Point> points;
  uint32_t maxTriangles;
};

TEST(BoundingHull, EnclosesEveryPointWithinTheTriangleLimit) {
  const std::vector<EnclosingCase> cases = {
      {"box", Box(0, 0, 0, 1), 128},
      {"box far from the origin", Box(3000, -2000, 5000, 0.5f), 128},
      {"ball, exact hull too large", Ball(2000, 3), 128},
      {"ball, the smallest limit", Ball(2000, 3), 12},
      {"ball, limit not a multiple of four", Ball(500, 3), 53},
      {"our tree", MeshVertices("Materials/tree.x"), 128},
      {"our tree, its exact hull", MeshVertices("Materials/tree.x"), 100000},
      {"our tree, tight limit", MeshVertices("Materials/tree.x"), 24},
      {"the broad-leaved sample", MeshVertices("docs/broadleaf/broadleaf.x"), 128},
      // Past qhull's reach the solid is cut from support planes alone.
      {"ball past qhull's reach", Ball(hull::QhullMostPoints + 1, 3), 128},
      {"ball past qhull's reach, the smallest limit", Ball(hull::QhullMostPoints + 1, 3), 12},
  };
  for (const EnclosingCase& c : cases) {
    SCOPED_TRACE(c.name);
    hull::Mesh mesh;
    std::string error;
    ASSERT_TRUE(hull::BoundingHull(c.points, c.maxTriangles, mesh, error)) << error;
    EXPECT_LE(mesh.indices.size() / 3, c.maxTriangles);
    EXPECT_GE(mesh.indices.size() / 3, 4u);
    ExpectClosed(mesh);
    ExpectEncloses(mesh, c.points, Size(c.points));
    ExpectWithinTheBox(mesh, c.points);
  }
}

// Within the limit the hull is the points' own, moved out by the margin only.
TEST(BoundingHull, SmallHullIsTheExactOne) {
  hull::Mesh mesh;
  std::string error;
  ASSERT_TRUE(hull::BoundingHull(Box(1, 2, 3, 1), 128, mesh, error)) << error;
  EXPECT_EQ(mesh.positions.size(), 8u);
  EXPECT_EQ(mesh.indices.size() / 3, 12u);
  for (const Point& p : mesh.positions) {
    EXPECT_NEAR(std::fabs(p[0] - 1), 1.0, 1e-4);
    EXPECT_NEAR(std::fabs(p[1] - 2), 1.0, 1e-4);
    EXPECT_NEAR(std::fabs(p[2] - 3), 1.0, 1e-4);
  }
}

// Past qhull's reach: the box's and the 20 other support planes, touching
// the ball within the margin, so no looser than the 26 directions allow.
TEST(BoundingHull, PastQhullsReachTheSupportPlanesCutTheSolid) {
  const std::vector<Point> ball = Ball(hull::QhullMostPoints + 1, 3);
  hull::Mesh mesh;
  std::string error;
  ASSERT_TRUE(hull::BoundingHull(ball, 128, mesh, error)) << error;
  EXPECT_LE(mesh.indices.size() / 3, 4u * 26 - 12);
  for (const Point& p : mesh.positions)
    EXPECT_LE(std::hypot(p[0], p[1], p[2]), 3.0f * std::sqrt(3.0f) / std::sqrt(2.0f) + 0.01f);
  for (const Point& p : mesh.positions)
    for (float coordinate : p) EXPECT_LE(std::fabs(coordinate), 3.001f);
}

// A tight limit still keeps the solid near the points: no corner farther
// out than the bounding box's own corners.
TEST(BoundingHull, CappedHullStaysWithinTheBoundingBox) {
  const std::vector<Point> ball = Ball(2000, 3);
  hull::Mesh mesh;
  std::string error;
  ASSERT_TRUE(hull::BoundingHull(ball, 40, mesh, error)) << error;
  for (const Point& p : mesh.positions)
    for (float coordinate : p) EXPECT_LE(std::fabs(coordinate), 3.001f);
}

// The volume a closed mesh wound clockwise from outside holds.
double Volume(const hull::Mesh& mesh) {
  double sixfold = 0.0;
  for (size_t t = 0; t < mesh.indices.size(); t += 3) {
    const Point& a = mesh.positions[mesh.indices[t]];
    const Point& b = mesh.positions[mesh.indices[t + 1]];
    const Point& c = mesh.positions[mesh.indices[t + 2]];
    const double bc[3] = {double(b[1]) * c[2] - double(b[2]) * c[1],
                          double(b[2]) * c[0] - double(b[0]) * c[2],
                          double(b[0]) * c[1] - double(b[1]) * c[0]};
    const double ad[3] = {a[0], a[1], a[2]};
    sixfold += Dot3(ad, bc);
  }
  return sixfold / 6.0;
}

// Capping keeps planes spread over the directions, so that the solid stays
// close to the exact hull rather than to the bounding box.
TEST(BoundingHull, CappedHullStaysCloseToTheExactOne) {
  const struct {
    const char* name;
    std::vector<Point> points;
    uint32_t maxTriangles;
    double mostGrowth;  // volume over the exact hull's
  } cases[] = {
      {"ball", Ball(2000, 3), 128, 1.15},
      {"our tree", MeshVertices("Materials/tree.x"), 128, 1.15},
      {"our tree, tight limit", MeshVertices("Materials/tree.x"), 64, 1.35},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hull::Mesh exact, capped;
    std::string error;
    ASSERT_TRUE(hull::BoundingHull(c.points, 1u << 20, exact, error)) << error;
    ASSERT_TRUE(hull::BoundingHull(c.points, c.maxTriangles, capped, error)) << error;
    EXPECT_GT(exact.indices.size() / 3, c.maxTriangles);
    EXPECT_GT(Volume(exact), 0.0);
    EXPECT_LE(Volume(capped) / Volume(exact), c.mostGrowth);
  }
}

TEST(BoundingHull, RefusesWhatSpansNoSolid) {
  const std::vector<std::pair<const char*, std::vector<Point>>> cases = {
      {"no point", {}},
      {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
      {"a flat quad", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5f, 0.5f, 0}}},
      {"a line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}},
      {"one point", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}},
      {"one point, past qhull's reach", std::vector<Point>(hull::QhullMostPoints + 1, {1, 2, 3})},
  };
  for (const auto& [name, points] : cases) {
    SCOPED_TRACE(name);
    hull::Mesh mesh;
    std::string error;
    EXPECT_FALSE(hull::BoundingHull(points, 128, mesh, error));
    EXPECT_EQ(error, "all vertices lie in one plane or one point");
  }
  hull::Mesh mesh;
  std::string error;
  EXPECT_FALSE(hull::BoundingHull(Box(0, 0, 0, 1), 11, mesh, error));
  EXPECT_NE(error.find("at least 12"), std::string::npos) << error;
}

}  // namespace
