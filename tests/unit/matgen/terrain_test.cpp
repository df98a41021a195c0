#include "terrain.h"
#include "mesh_checks.h"

#include <gtest/gtest.h>

#include <cmath>

// Trees stand at y = 12 with their base 12 below: the ground under them must
// stay near 0, while the field rises into hills towards its edges.
TEST(Terrain, GroundIsFlatWhereTreesStandAndRisesOutside) {
  Model terrain = BuildTerrain();
  double highest = 0;
  for (Vec3 p : terrain.mesh.positions) {
    if (std::abs(p.x) < 160 && std::abs(p.z) < 160) {
      EXPECT_LT(std::abs(p.y), 1.5) << "at x = " << p.x << ", z = " << p.z;
    }
    highest = std::max(highest, p.y);
  }
  EXPECT_GT(highest, 40.0);
  for (double x = -160; x <= 160; x += 4)
    for (double z = -160; z <= 160; z += 4)
      ASSERT_LT(std::abs(TerrainHeight(x, z)), 1.5) << "at x = " << x << ", z = " << z;
}

TEST(Terrain, FacesFaceUpAndTextureTiles) {
  Model terrain = BuildTerrain();
  for (const auto& t : Triangles(terrain.mesh)) ASSERT_GT(FrontNormal(terrain.mesh, t).y, 0.0);
  double widest = 0, farthestU = 0;
  for (size_t i = 0; i < terrain.mesh.positions.size(); ++i) {
    widest = std::max(widest, std::abs(terrain.mesh.positions[i].x));
    farthestU = std::max(farthestU, terrain.mesh.texCoords[i].x);
  }
  EXPECT_NEAR(widest, 500.0, 1e-9);
  EXPECT_GT(farthestU, 10.0);
  EXPECT_EQ(terrain.encoding, XEncoding::Binary);
}
