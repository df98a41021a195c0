// The mesh builder's steps on meshes made by hand, for the faults that the files read in
// xfile_test.cpp would not show: signs of zero, infinite values, which normal a position keeps,
// which vertex a split copies, which material takes a mesh's own texture.
#include "platform/xfile/xfile_mesh_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using xfile::Material;
using xfile::Vertex;
using xfile::detail::Matrix;
using xfile::detail::MeshData;

Matrix Scale(double x, double y, double z) {
  Matrix m = Matrix::Identity();
  m.m[0] = x, m.m[5] = y, m.m[10] = z;
  return m;
}

// Bit for bit, so that -0 and +0 differ.
void ExpectBits(const float* actual, std::array<float, 3> expected, const std::string& what) {
  EXPECT_EQ(0, std::memcmp(actual, expected.data(), sizeof expected))
      << what << ": " << actual[0] << ", " << actual[1] << ", " << actual[2];
}

TEST(XFileMeshSteps, TransformNormal) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* what;
    Matrix world;
    std::array<float, 3> normal, expected;
  } cases[] = {
      {"the identity keeps the file's normal, signs of zero too",
       Matrix::Identity(),
       {-0.0f, 0.0f, 1.0f},
       {-0.0f, 0.0f, 1.0f}},
      {"made unit length", Matrix::Identity(), {0, 3, 4}, {0, 0.6f, 0.8f}},
      {"an infinite normal becomes zero", Matrix::Identity(), {inf, 0, 0}, {0, 0, 0}},
      {"a mirror in z flips z", Scale(1, 1, -1), {0, 0, 1}, {0, 0, -1}},
  };
  for (const auto& c : cases) {
    const std::array<float, 3> n = TransformNormal(NormalTransformOf(c.world), c.normal.data());
    ExpectBits(n.data(), c.expected, c.what);
  }
}

TEST(XFileMeshSteps, PlacedPositionsBeyondDoubleRangeReadAsZero) {
  MeshData md;
  md.nVertices = 1;
  md.positions = {1e30f, 1.0f, 0.0f};
  const std::vector<Vertex> vertices = PlaceVertices(md, Scale(1e300, 2, 1));
  ASSERT_EQ(vertices.size(), 1u);
  ExpectBits(vertices[0].position, {0, 2, 0}, "x overflows");
}

TEST(XFileMeshSteps, TextureDirectlyUnderTheMeshGoesToAFirstMaterialWithoutOne) {
  Material own = xfile::detail::DefaultMaterial();
  own.textureFilename = "own.png";
  const Material none = xfile::detail::DefaultMaterial();
  const struct {
    const char* what;
    bool hasList;
    std::vector<Material> list;
    std::vector<std::string> expected;
  } cases[] = {
      {"no material list: the default takes it", false, {}, {"direct.png"}},
      {"the first material has none", true, {none, none}, {"direct.png", ""}},
      {"the first material has its own", true, {own, none}, {"own.png", ""}},
  };
  for (const auto& c : cases) {
    MeshData md;
    md.hasMaterialList = c.hasList;
    md.materials = c.list;
    md.hasDirectTexture = true;
    md.directTexture = "direct.png";
    std::vector<std::string> textures;
    for (const Material& m : MeshMaterials(md)) textures.push_back(m.textureFilename);
    EXPECT_EQ(textures, c.expected) << c.what;
  }
}

TEST(XFileMeshSteps, SplittingByNormal) {
  // A triangle's three positions placed after two vertices of an earlier mesh. Face 0 is a point at
  // position 0 with normal +x; faces 1 to 3 are triangles with +z everywhere but -z at position 0
  // in faces 2 and 3.
  MeshData md;
  md.nVertices = 3;
  md.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  md.faceStart = {0, 1, 4, 7, 10};
  md.corners = {0, 0, 1, 2, 0, 2, 1, 1, 0, 2};
  md.hasNormals = true;
  md.normals = {1, 0, 0, 0, 0, 1, 0, 0, -1};
  md.normalCorners = {0, 1, 1, 1, 2, 1, 1, 1, 2, 1};
  Vertex earlier{{9, 9, 9}, {0, 0, 0}, {0, 0}, 0};
  std::vector<Vertex> vertices{earlier, earlier};
  const std::vector<Vertex> placed = PlaceVertices(md, Matrix::Identity());
  vertices.insert(vertices.end(), placed.begin(), placed.end());

  const std::vector<uint32_t> corners =
      CornerVertices(md, NormalTransformOf(Matrix::Identity()), 2, vertices, "split.x");
  // The point maps to position 0's vertex; the -z corners share one added vertex.
  EXPECT_EQ(corners, (std::vector<uint32_t>{2, 2, 3, 4, 5, 4, 3, 3, 5, 4}));
  ASSERT_EQ(vertices.size(), 6u);
  ExpectBits(vertices[2].normal, {0, 0, 1},
             "position 0 keeps its first polygon's normal, not the point's");
  ExpectBits(vertices[5].position, {0, 0, 0}, "the added vertex copies position 0");
  ExpectBits(vertices[5].normal, {0, 0, -1}, "the added vertex has the other normal");
  ExpectBits(vertices[0].position, {9, 9, 9}, "the earlier mesh's vertices are left alone");
}

}  // namespace
