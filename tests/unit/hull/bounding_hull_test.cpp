/*
 * Checks the solids hull::BoundingHull builds round boxes, points on a sphere and the vertices of
 * the tree model. A result must be closed, face outwards, hold every input point and keep to the
 * triangle limit; input without volume and a limit below 12 must be refused with a message.
 * ExpectClosed looks only at the indices, while ExpectEncloses measures distances with Outside,
 * whose sign depends on the winding. The point sets are built by Box, Ball and TreeVertices.
 */
#include "platform/hull/bounding_hull.h"

#include <gtest/gtest.h>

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
  // Widened to double before subtracting, so that float rounding does not blur a distance that is
  // later compared with exactly zero.
  const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
  const double v[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
  // The cross product u x v. For a = (0,0,0), b = (0,1,0), c = (1,0,0) it is (0,0,-1), so the
  // point (0,0,-2) lies 2 outside and (0,0,2) gives -2.
  double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  // A triangle without area has length 0 and yields NaN. std::max in ExpectEncloses passes over
  // that, but the check of the centre fails on it.
  const double length = std::sqrt(Dot3(n, n));
  const double d[3] = {double(p[0]) - a[0], double(p[1]) - a[1], double(p[2]) - a[2]};
  return Dot3(n, d) / length;
}

// A closed, consistently wound surface: every directed edge once, and its
// reverse once.
void ExpectClosed(const hull::Mesh& mesh) {
  // Counts directed edges: triangle 0,1,2 adds (0,1), (1,2) and (2,0).
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  for (size_t t = 0; t < mesh.indices.size(); t += 3)
    for (int k = 0; k < 3; ++k) ++edges[{mesh.indices[t + k], mesh.indices[t + (k + 1) % 3]}];
  for (const auto& [edge, count] : edges) {
    // A count of 2 means two triangles run along the edge the same way, so one of them is flipped
    // or surplus. An edge without its reverse borders a hole.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(edges.count({edge.second, edge.first}), 1u);
  }
}

// Every point on the inner side of every triangle, and the centre of the
// hull's corners on the inner side too (the winding faces out).
void ExpectEncloses(const hull::Mesh& mesh, const std::vector<Point>& points) {
  // The mean of the corners lies strictly inside a convex solid, so a triangle that has it on the
  // outer side is wound the wrong way.
  Point centre{0, 0, 0};
  for (const Point& p : mesh.positions)
    for (int axis = 0; axis < 3; ++axis) centre[axis] += p[axis] / mesh.positions.size();
  // Stays at minus infinity for a mesh without triangles, which would then pass; the caller checks
  // for at least four triangles itself.
  double worst = -INFINITY;
  for (size_t t = 0; t < mesh.indices.size() / 3; ++t) {
    for (const Point& p : points) worst = std::max(worst, Outside(mesh, t, p));
    EXPECT_LT(Outside(mesh, t, centre), 0.0) << "triangle " << t << " faces inwards";
  }
  // No tolerance: input points that are corners of the exact hull pass only because the hull is
  // moved out by a margin.
  EXPECT_LE(worst, 0.0) << "a point lies outside the hull";
}

// The bits of i choose the side on each axis: i = 5 gives +x, -y, +z. size is half the edge
// length, so a size of 1 makes a box 2 wide.
std::vector<Point> Box(float x, float y, float z, float size) {
  std::vector<Point> corners;
  for (int i = 0; i < 8; ++i)
    corners.push_back({x + (i & 1 ? size : -size), y + (i & 2 ? size : -size), z + (i & 4 ? size : -size)});
  return corners;
}

// Points on the sphere's surface, not within it, so practically each one is a corner of the exact
// hull. 2000 corners make about 2 * 2000 - 4 = 3996 triangles, far above the limits tested. The
// fixed seed keeps the points the same from run to run.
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

std::vector<Point> TreeVertices() {
  xfile::Mesh tree;
  std::string error;
  // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
  // After a failed read the test goes on with whatever vertices there are.
  EXPECT_TRUE(xfile::ReadMesh(std::string(MATERIALS) + "/tree.x", tree, error)) << error;
  std::vector<Point> points;
  for (const xfile::Vertex& v : tree.vertices) points.push_back({v.position[0], v.position[1], v.position[2]});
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
      {"our tree", TreeVertices(), 128},
      {"our tree, tight limit", TreeVertices(), 24},
  };
  for (const EnclosingCase& c : cases) {
    SCOPED_TRACE(c.name);
    hull::Mesh mesh;
    std::string error;
    ASSERT_TRUE(hull::BoundingHull(c.points, c.maxTriangles, mesh, error)) << error;
    EXPECT_LE(mesh.indices.size() / 3, c.maxTriangles);
    // A tetrahedron, with four triangles, is the smallest closed solid.
    EXPECT_GE(mesh.indices.size() / 3, 4u);
    ExpectClosed(mesh);
    ExpectEncloses(mesh, c.points);
  }
}

// Within the limit the hull is the points' own, moved out by the margin only.
TEST(BoundingHull, SmallHullIsTheExactOne) {
  hull::Mesh mesh;
  std::string error;
  ASSERT_TRUE(hull::BoundingHull(Box(1, 2, 3, 1), 128, mesh, error)) << error;
  EXPECT_EQ(mesh.positions.size(), 8u);
  // Six square faces of two triangles each, which agrees with 2 * 8 - 4 = 12 for eight corners.
  EXPECT_EQ(mesh.indices.size() / 3, 12u);
  for (const Point& p : mesh.positions) {
    // Each corner is 1 away from the centre (1, 2, 3) on each axis; the tolerance leaves room for
    // the margin.
    EXPECT_NEAR(std::fabs(p[0] - 1), 1.0, 1e-4);
    EXPECT_NEAR(std::fabs(p[1] - 2), 1.0, 1e-4);
    EXPECT_NEAR(std::fabs(p[2] - 3), 1.0, 1e-4);
  }
}

// A tight limit still keeps the solid near the points: no corner farther
// out than the bounding box's own corners.
TEST(BoundingHull, CappedHullStaysWithinTheBoundingBox) {
  const std::vector<Point> ball = Ball(2000, 3);
  hull::Mesh mesh;
  std::string error;
  ASSERT_TRUE(hull::BoundingHull(ball, 40, mesh, error)) << error;
  // The sphere of radius 3 fits in a box from -3 to 3, and the extra 0.001 allows for the margin.
  for (const Point& p : mesh.positions)
    for (float coordinate : p) EXPECT_LE(std::fabs(coordinate), 3.001f);
}

TEST(BoundingHull, RefusesWhatSpansNoSolid) {
  const std::vector<std::pair<const char*, std::vector<Point>>> cases = {
      {"no point", {}},
      {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
      {"a flat quad", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5f, 0.5f, 0}}},
      {"a line", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}},
  };
  for (const auto& [name, points] : cases) {
    SCOPED_TRACE(name);
    hull::Mesh mesh;
    std::string error;
    EXPECT_FALSE(hull::BoundingHull(points, 128, mesh, error));
    EXPECT_NE(error.find("span no solid"), std::string::npos) << error;
  }
  // The box itself is a valid solid, so only the limit of 11 can be the reason for refusal. A
  // limit of 12 is accepted in the ball case above.
  hull::Mesh mesh;
  std::string error;
  EXPECT_FALSE(hull::BoundingHull(Box(0, 0, 0, 1), 11, mesh, error));
  EXPECT_NE(error.find("at least 12"), std::string::npos) << error;
}

}  // namespace
