// Coarser meshes through meshoptimizer: a connected surface and a subset of
// separate cards both simplified, the cards by merging across cards (edge
// collapses alone cannot take a card away), and the refused calls.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "d3dx_device_test.h"
#include "gfx/simplified_mesh.h"

namespace {

constexpr int GridSide = 12;  // quads a side of the connected subset
constexpr int Cards = 120;    // separate two-triangle cards in subset 1
constexpr int GridVertices = (GridSide + 1) * (GridSide + 1);
constexpr DWORD GridTriangles = 2 * GridSide * GridSide, CardTriangles = 2 * Cards;

std::string Vertex(float x, float y, float z) {
  return std::to_string(x) + ";" + std::to_string(y) + ";" + std::to_string(z) + ";";
}

std::string Face(int a, int b, int c) {
  return "3;" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + ";";
}

// A gently rolling grid (material 0) and, above it, a cloud of small cards
// (material 1), as a tree's trunk and needles are.
std::string GridAndCards() {
  std::vector<std::string> vertices, faces;
  for (int z = 0; z <= GridSide; ++z)
    for (int x = 0; x <= GridSide; ++x)
      vertices.push_back(
          Vertex(float(x), 0.3f * std::sin(0.9f * x) * std::cos(0.7f * z), float(z)));
  for (int z = 0; z < GridSide; ++z) {
    for (int x = 0; x < GridSide; ++x) {
      const int corner = z * (GridSide + 1) + x;
      faces.push_back(Face(corner, corner + GridSide + 1, corner + 1));
      faces.push_back(Face(corner + 1, corner + GridSide + 1, corner + GridSide + 2));
    }
  }
  for (int card = 0; card < Cards; ++card) {
    const float x = float(card % 12), y = 5.0f + float(card / 12) * 0.5f,
                z = 0.37f * float(card % 7);
    const int first = int(vertices.size());
    for (const auto& [dx, dy] : {std::pair{0.0f, 0.0f}, {0.4f, 0.0f}, {0.4f, 0.4f}, {0.0f, 0.4f}})
      vertices.push_back(Vertex(x + dx, y + dy, z));
    faces.push_back(Face(first, first + 1, first + 2));
    faces.push_back(Face(first, first + 2, first + 3));
  }
  std::string text = "xof 0303txt 0032\nMesh {\n" + std::to_string(vertices.size()) + ";\n";
  for (size_t i = 0; i < vertices.size(); ++i)
    text += vertices[i] + (i + 1 < vertices.size() ? ",\n" : ";\n");
  text += std::to_string(faces.size()) + ";\n";
  for (size_t i = 0; i < faces.size(); ++i)
    text += faces[i] + (i + 1 < faces.size() ? ",\n" : ";\n");
  text += "MeshMaterialList {\n2;\n" + std::to_string(faces.size()) + ";\n";
  for (size_t i = 0; i < faces.size(); ++i)
    text += std::string(i < GridTriangles ? "0" : "1") + (i + 1 < faces.size() ? ",\n" : ";\n");
  for (int m = 0; m < 2; ++m)
    text += "Material {\n1.0;1.0;1.0;1.0;;\n0.0;\n0.0;0.0;0.0;;\n0.0;0.0;0.0;;\n}\n";
  return text + "}\n}\n";
}

class SimplifiedMesh : public D3DXDeviceTest {
 protected:
  void SetUp() override {
    D3DXDeviceTest::SetUp();
    WriteText("cards.x", GridAndCards());
    ASSERT_EQ(D3DXLoadMeshFromXA("cards.x", D3DXMESH_SYSTEMMEM, device, nullptr, nullptr, nullptr,
                                 nullptr, &mesh),
              S_OK);
  }
  void TearDown() override {
    if (mesh) mesh->Release();
    D3DXDeviceTest::TearDown();
  }

  // The mesh's subsets.
  std::vector<D3DXATTRIBUTERANGE> Subsets(ID3DXMesh* of) {
    DWORD size = 0;
    EXPECT_EQ(of->GetAttributeTable(nullptr, &size), S_OK);
    std::vector<D3DXATTRIBUTERANGE> subsets(size);
    EXPECT_EQ(of->GetAttributeTable(subsets.data(), &size), S_OK);
    return subsets;
  }

  // The kept card triangles that reach vertices of more than one card, as
  // only merged cards make.
  static size_t TrianglesAcrossCards(ID3DXMesh* of, const D3DXATTRIBUTERANGE& cards) {
    void* data = nullptr;
    EXPECT_EQ(of->LockIndexBuffer(D3DLOCK_READONLY, &data), S_OK);
    const auto* indices = static_cast<const uint16_t*>(data) + size_t(cards.FaceStart) * 3;
    size_t across = 0;
    for (DWORD f = 0; f < cards.FaceCount; ++f) {
      std::set<int> pieces;
      for (int k = 0; k < 3; ++k) pieces.insert((indices[3 * f + k] - GridVertices) / 4);
      across += pieces.size() > 1;
    }
    of->UnlockIndexBuffer();
    return across;
  }

  ID3DXMesh* mesh = nullptr;
};

TEST_F(SimplifiedMesh, ShrinksASurfaceAndACloudOfCardsTowardsTheShare) {
  ID3DXMesh* coarser = nullptr;
  float error = -1.0f;
  ASSERT_EQ(CreateSimplifiedMesh(device, mesh, 0.1f, &coarser, &error), S_OK);
  const std::vector<D3DXATTRIBUTERANGE> subsets = Subsets(coarser);
  ASSERT_EQ(subsets.size(), 2u);
  EXPECT_EQ(coarser->GetNumVertices(), mesh->GetNumVertices());
  EXPECT_EQ(coarser->GetFVF(), mesh->GetFVF());
  EXPECT_GT(subsets[0].FaceCount, 0u);
  EXPECT_LT(subsets[0].FaceCount, GridTriangles / 2);
  // Collapsing edges leaves at least one triangle of every card: only
  // merging nearby vertices across cards gets below half of them.
  EXPECT_GT(subsets[1].FaceCount, 0u);
  EXPECT_LT(subsets[1].FaceCount, CardTriangles / 4);
  EXPECT_GT(TrianglesAcrossCards(coarser, subsets[1]), 0u);
  // The grid rolls by 0.3 units: its error is within that, and not none.
  EXPECT_GT(error, 0.0f);
  EXPECT_LT(error, 12.0f);
  coarser->Release();
}

TEST_F(SimplifiedMesh, RefusesAMissingMeshOutputOrAShareOutsideZeroToOne) {
  ID3DXMesh* coarser = nullptr;
  float error = 0.0f;
  EXPECT_EQ(CreateSimplifiedMesh(device, nullptr, 0.5f, &coarser, &error), D3DERR_INVALIDCALL);
  EXPECT_EQ(CreateSimplifiedMesh(device, mesh, 0.5f, nullptr, &error), D3DERR_INVALIDCALL);
  EXPECT_EQ(CreateSimplifiedMesh(device, mesh, 0.5f, &coarser, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(CreateSimplifiedMesh(device, mesh, -0.1f, &coarser, &error), D3DERR_INVALIDCALL);
  EXPECT_EQ(CreateSimplifiedMesh(device, mesh, NAN, &coarser, &error), D3DERR_INVALIDCALL);
  EXPECT_EQ(coarser, nullptr);
}

}  // namespace
