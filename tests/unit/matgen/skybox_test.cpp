#include "skybox.h"
#include "mesh_checks.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

// The point on the cube a border texel of a face shows: the face's corners
// interpolated by the texel's place, edge texels landing on the edge.
Vec3 TexelPoint(const Mesh& mesh, size_t face, int x, int y, int size) {
  const auto& corners = mesh.faces[face];
  double s = double(x) / (size - 1), t = double(y) / (size - 1);
  const auto& p = mesh.positions;
  Vec3 top = p[corners[0]] + (p[corners[1]] - p[corners[0]]) * s;
  Vec3 bottom = p[corners[3]] + (p[corners[2]] - p[corners[3]]) * s;
  return top + (bottom - top) * t;
}

}  // namespace

TEST(Skybox, FacesLookInwardsAndStayInsideTheFarPlane) {
  Model sky = BuildSkybox();
  ASSERT_EQ(sky.mesh.faces.size(), 6u);
  ASSERT_EQ(sky.mesh.materials.size(), 6u);
  for (const auto& t : Triangles(sky.mesh)) {
    Vec3 centre = (sky.mesh.positions[t[0]] + sky.mesh.positions[t[2]]) * 0.5;
    EXPECT_LT(Dot(FrontNormal(sky.mesh, t), centre), 0.0);
  }
  for (Vec3 p : sky.mesh.positions) EXPECT_LT(Length(p), 1250.0);
}

// Under clamped addressing a face's edge shows its border texels; where two
// faces meet, the texels at the same place on the cube must be equal.
TEST(Skybox, NeighbouringFacesMatchAlongTheirEdges) {
  Model sky = BuildSkybox();
  std::map<std::tuple<long, long, long>, Vec3> seen;
  int compared = 0;
  for (size_t face = 0; face < sky.mesh.faces.size(); ++face) {
    const Image& image = sky.textures[face].image;
    ASSERT_EQ(sky.mesh.materials[face].texture, sky.textures[face].fileName);
    int n = image.width;
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        if (x != 0 && y != 0 && x != n - 1 && y != n - 1) continue;
        Vec3 p = TexelPoint(sky.mesh, face, x, y, n) * 1000.0;
        std::tuple<long, long, long> key{std::lround(p.x), std::lround(p.y), std::lround(p.z)};
        auto [it, added] = seen.emplace(key, image.Get(x, y));
        if (!added) {
          ++compared;
          Vec3 a = it->second, b = image.Get(x, y);
          ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z)
              << sky.textures[face].fileName << " texel " << x << "," << y;
        }
      }
    }
  }
  // 12 edges of n texels, each shared by two faces; the 8 corners by three.
  EXPECT_EQ(compared, 12 * sky.textures[0].image.width - 8);
}
