// A scene of one's own: the scene file's entries and faults, the sample
// town loaded on the recording device with our real files, the ground the
// objects stand on, and the textures a model needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "scene/ground.h"
#include "scene/mesh_triangles.h"
#include "scene/model_bounds.h"
#include "scene/scene_file.h"
#include "scratch_folder.h"
#include "test_device.h"

namespace {

namespace fs = std::filesystem;

TEST(SceneFile, ReadsEveryEntryWithItsDefaultsAndPathsFromItsFolder) {
  SceneDescription d;
  ASSERT_EQ(ParseSceneText("# comment only\n\n", "town/a.scene", &d), std::nullopt);
  EXPECT_EQ(d.TerrainFile, "Materials\\terrain.x");
  EXPECT_EQ(d.SkyFile, "Materials\\skybox.x");
  EXPECT_FALSE(d.TerrainOccludes);
  EXPECT_TRUE(d.Entries.empty());

  const char* text =
      "terrain hills.x occludes   # a comment after an entry\n"
      "sky none\n"
      "object house.x at 1 -2\n"
      "object \"my shed.x\" at 3 4.5 6 yaw 90 scale 2 occluder none\n"
      "group sub/tree.x count 7 area -10 -20 10 20 seed 9 occluder tree_bounding.x\n"
      "object wall.x at 0 0 occluder /abs/wall_occ.x\n";
  ASSERT_EQ(ParseSceneText(text, "town/a.scene", &d), std::nullopt);
  EXPECT_EQ(d.TerrainFile, "town\\hills.x");
  EXPECT_TRUE(d.TerrainOccludes);
  EXPECT_EQ(d.TerrainLine, 1);
  EXPECT_EQ(d.SkyFile, "");
  ASSERT_EQ(d.Entries.size(), 4u);
  const SceneEntry &house = d.Entries[0], &shed = d.Entries[1], &group = d.Entries[2],
                   &wall = d.Entries[3];
  EXPECT_EQ(house.Line, 3);
  EXPECT_EQ(house.Mesh, "town\\house.x");
  EXPECT_FALSE(house.Group);
  EXPECT_FALSE(house.HeightGiven);
  EXPECT_EQ(house.Position.x, 1.0f);
  EXPECT_EQ(house.Position.z, -2.0f);
  EXPECT_EQ(house.Occluder, OccluderKind::Hull);
  EXPECT_EQ(house.Scale, 1.0f);
  EXPECT_EQ(house.YawDegrees, 0.0f);
  EXPECT_EQ(shed.Mesh, "town\\my shed.x");
  EXPECT_TRUE(shed.HeightGiven);
  EXPECT_EQ(shed.Position.y, 4.5f);
  EXPECT_EQ(shed.Position.z, 6.0f);
  EXPECT_EQ(shed.YawDegrees, 90.0f);
  EXPECT_EQ(shed.Scale, 2.0f);
  EXPECT_EQ(shed.Occluder, OccluderKind::None);
  EXPECT_TRUE(group.Group);
  EXPECT_EQ(group.Mesh, "town\\sub\\tree.x");
  EXPECT_EQ(group.Count, 7);
  EXPECT_EQ(group.Area[0], -10.0f);
  EXPECT_EQ(group.Area[3], 20.0f);
  EXPECT_EQ(group.Seed, 9u);
  EXPECT_EQ(group.Occluder, OccluderKind::File);
  EXPECT_EQ(group.OccluderFile, "town\\tree_bounding.x");
  EXPECT_EQ(wall.OccluderFile, "\\abs\\wall_occ.x");
}

// Every fault is one line naming the file, the line and what is wrong, and
// leaves the description as it was.
TEST(SceneFile, EachFaultNamesTheFileTheLineAndWhatIsWrong) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"forest 300\n", "a.scene:1: unknown entry 'forest' (terrain, sky, object or group)"},
      {"sky none\n\nobject house.x 1 2\n", "a.scene:3: expected 'at', not '1'"},
      {"object house.x at 1\n", "a.scene:1: expected z at the end of the line"},
      {"object house.x at 1 x\n", "a.scene:1: z 'x' is not a number from -1e+06 to 1e+06"},
      {"object house.x at nan 2\n", "a.scene:1: x 'nan' is not a number"},
      {"object house.x at 1 2 yaw\n", "a.scene:1: expected the yaw at the end of the line"},
      {"object house.x at 1 2 scale 0\n",
       "a.scene:1: the scale '0' is not a number from 0.001 to 1000"},
      {"object house.x at 1 2 colour red\n",
       "a.scene:1: unknown option 'colour' (yaw, scale, occluder)"},
      {"object house.x at 1 2 yaw 3 yaw 4\n", "a.scene:1: 'yaw' given twice"},
      {"object \"house.x at 1 2\n", "a.scene:1: a quote is not closed"},
      {"object\n", "a.scene:1: expected the mesh file at the end of the line"},
      {"group tree.x count 100001 area 0 0 1 1\n",
       "a.scene:1: the count '100001' is not a whole number from 0 to 100000"},
      {"group tree.x count -1 area 0 0 1 1\n", "a.scene:1: the count '-1' is not a whole number"},
      {"group tree.x count 5 area 0 0 1\n", "a.scene:1: expected z1 at the end of the line"},
      {"group tree.x count 2 area 0 0 1 1 yaw 5\n",
       "a.scene:1: unknown option 'yaw' (seed, scale, occluder)"},
      {"group tree.x count 2 area 0 0 1 1 seed 4294967296\n",
       "a.scene:1: the seed '4294967296' is not a whole number from 0 to 4294967295"},
      {"group t.x count 60000 area 0 0 1 1\ngroup t.x count 60000 area 0 0 1 1\n",
       "a.scene:2: more than 100000 objects in the scene"},
      {"terrain a.x\nterrain b.x\n", "a.scene:2: terrain given twice"},
      {"terrain none occludes\n", "a.scene:1: no terrain cannot occlude"},
      {"terrain a.x hides\n", "a.scene:1: expected 'occludes', not 'hides'"},
      {"sky a.x b\n", "a.scene:1: unexpected 'b' at the end of the line"},
      {"sky \"\"\n", "a.scene:1: the mesh names no file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SceneDescription d;
    d.SkyFile = "untouched";
    const auto fault = ParseSceneText(c.text, "a.scene", &d);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->substr(0, std::string(c.message).size()), c.message) << *fault;
    EXPECT_EQ(fault->find('\n'), std::string::npos);
    EXPECT_EQ(d.SkyFile, "untouched");
    EXPECT_TRUE(d.Entries.empty());
  }
  // A NUL byte: the file is no text.
  SceneDescription d;
  const std::string binary("object a.x at 0 0\n\0\n", 20);
  EXPECT_EQ(ParseSceneText(binary, "a.scene", &d), "a.scene:2: not a text file");
}

class SceneLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetProgramState();
    MainWindow = OpenTestWindow(WindowClassName, WndProc);
    start_ = fs::current_path();
    folder_ = EnterScratchFolder("occlusion-scene-");
    ASSERT_EQ(InitDevice(), S_OK);
  }
  void TearDown() override {
    Cleanup();
    ObjectList.clear();
    SceneSettings = {};
    LeaveScratchFolder(folder_, start_);
  }

  fs::path start_, folder_;
};

size_t ObjectsNamed(const std::string& mesh) {
  size_t count = 0;
  for (const SceneObject& o : ObjectList) count += o.Mesh->Path == mesh;
  return count;
}

// The sample town: every object placed, the buildings on the ground with
// their hulls as occluders, the trees with the file's occluder, loaded
// without its texture, and the terrain said to occlude.
TEST_F(SceneLoad, TheSampleTownStandsOnTheGround) {
  ASSERT_EQ(LoadSceneFile("Materials/town.scene"), S_OK) << FailureText();
  EXPECT_TRUE(SceneSettings.TerrainOccludes);
  ASSERT_NE(TerrainMesh, nullptr);
  ASSERT_NE(SkyboxMesh, nullptr);
  EXPECT_EQ(TreeMesh, nullptr);
  const size_t houses = ObjectsNamed("Materials\\house.x"),
               blocks = ObjectsNamed("Materials\\block.x");
  EXPECT_EQ(houses + blocks, 16u * 12u);
  EXPECT_EQ(ObjectsNamed("Materials\\wall.x"), 16u * 4u);
  EXPECT_EQ(ObjectsNamed("Materials\\tree.x"), 16u * 8u + 4u * 80u);
  EXPECT_EQ(ObjectList.size(), 704u);
  for (const SceneObject& o : ObjectList) {
    ASSERT_NE(o.BoundingMesh, nullptr);
    EXPECT_TRUE(o.Occludes);
    D3DXVECTOR3 low{}, high{};
    ASSERT_EQ(ModelBoundingBox(o.Mesh, &low, &high), S_OK);
    // The flat middle of the terrain: the lowest point within half a unit of the ground.
    EXPECT_NEAR(o.Position.y + low.y, GroundHeight(o.Position.x, o.Position.z), 0.5f)
        << o.Mesh->Path;
    if (o.Mesh->Path == "Materials\\tree.x") {
      EXPECT_EQ(o.BoundingMesh->Path, "Materials\\tree_bounding.x");
      EXPECT_EQ(o.BoundingMesh->Textures[0], nullptr);  // an occluder of one's own
      EXPECT_EQ(o.Yaw, 0.0f);
    } else {
      EXPECT_EQ(o.BoundingMesh->Path, o.Mesh->Path);  // its hull
      EXPECT_LE(o.BoundingMesh->MeshObject->GetNumFaces(), 128u);
    }
  }
  // One model per file and scale: the same house at the same scale is one.
  EXPECT_LT(SceneModels.size(), ObjectList.size() / 2);
}

// An object given a height keeps it; one turned has its World turned, a
// point on its +z side going to +x for a quarter turn; "none" hides nothing.
TEST_F(SceneLoad, HeightsYawsAndOccludersAsTheFileGivesThem) {
  std::ofstream("own.scene")
      << "sky none\nobject Materials/house.x at 5 7 9 yaw 90 occluder none\n";
  std::ofstream("plain.scene") << "terrain none\nobject Materials/wall.x at 10 20\n";
  ASSERT_EQ(LoadSceneFile("own.scene"), S_OK) << FailureText();
  EXPECT_EQ(SkyboxMesh, nullptr);
  ASSERT_EQ(ObjectList.size(), 1u);
  const SceneObject& house = ObjectList[0];
  EXPECT_EQ(house.Position.y, 7.0f);
  EXPECT_FALSE(house.Occludes);
  PlaceWorldMatrices();
  D3DXVECTOR3 turned{};
  const D3DXVECTOR3 ahead{0.0f, 0.0f, 1.0f};
  D3DXVec3TransformCoord(&turned, &ahead, &ObjectList[0].World);
  EXPECT_NEAR(turned.x, 6.0f, 1e-5f);
  EXPECT_NEAR(turned.y, 7.0f, 1e-5f);
  EXPECT_NEAR(turned.z, 9.0f, 1e-5f);
  Cleanup();
  ObjectList.clear();
  ASSERT_EQ(InitDevice(), S_OK);
  // Without terrain the ground is flat at 0.
  ASSERT_EQ(LoadSceneFile("plain.scene"), S_OK) << FailureText();
  EXPECT_EQ(TerrainMesh, nullptr);
  ASSERT_EQ(ObjectList.size(), 1u);
  D3DXVECTOR3 low{}, high{};
  ASSERT_EQ(ModelBoundingBox(ObjectList[0].Mesh, &low, &high), S_OK);
  EXPECT_EQ(ObjectList[0].Position.y + low.y, 0.0f);
}

// A model that cannot load names the scene file's line before the loader's
// reason, and no object is placed.
TEST_F(SceneLoad, AModelThatFailsNamesTheLineAndPlacesNothing) {
  std::ofstream("broken.scene") << "object Materials/house.x at 0 0\n"
                                   "object Materials/missing.x at 1 1\n";
  EXPECT_EQ(LoadSceneFile("broken.scene"), E_FAIL);
  EXPECT_EQ(FailureText().rfind("broken.scene:2: ", 0), 0u) << FailureText();
  EXPECT_NE(FailureText().find("missing.x"), std::string::npos) << FailureText();
  EXPECT_TRUE(ObjectList.empty());
  EXPECT_EQ(LoadSceneFile("nowhere.scene"), E_FAIL);
  EXPECT_EQ(FailureText(), "nowhere.scene: cannot open the scene file");
  fs::create_directory("folder.scene");
  EXPECT_EQ(LoadSceneFile("folder.scene"), E_FAIL);
  EXPECT_EQ(FailureText(), "folder.scene: cannot open the scene file: not a regular file");
  std::ofstream("bad.scene") << "object Materials/house.x at 0\n";
  EXPECT_EQ(LoadSceneFile("bad.scene"), E_FAIL);
  EXPECT_EQ(FailureText(), "bad.scene:1: expected z at the end of the line");
}

// The ground's height is the terrain's: at a vertex its own height, between
// two its mean along the edge, nothing where the terrain ends.
TEST_F(SceneLoad, TheGroundIsTheTerrainsSurface) {
  ASSERT_EQ(LoadSceneFile("Materials/town.scene"), S_OK) << FailureText();
  std::vector<D3DXVECTOR3> positions;
  std::vector<uint32_t> indices;
  ASSERT_TRUE(ReadMeshTriangles(TerrainMesh->MeshObject, &positions, &indices));
  int hills = 0;
  for (size_t i = 0; i < indices.size(); i += 997) {
    const D3DXVECTOR3 &a = positions[indices[i]],
                      &b = positions[indices[i % 3 == 2 ? i - 2 : i + 1]];
    EXPECT_NEAR(GroundHeight(a.x, a.z), a.y, 1e-3f);
    EXPECT_NEAR(GroundHeight(0.5f * (a.x + b.x), 0.5f * (a.z + b.z)), 0.5f * (a.y + b.y), 1e-3f);
    hills += a.y > 20.0f;
  }
  EXPECT_GT(hills, 3);  // the samples reach the hills, not only the flat middle
  EXPECT_EQ(GroundHeight(5000.0f, 0.0f), 0.0f);
}

// A drawn model's textures as users have them: one no triangle uses is not
// loaded, a used one that is not there is said once and its subset drawn
// plain, in the material's colour where the mesh has no vertex colours.
// An occluder of one's own loads none.
TEST_F(SceneLoad, TexturesNoTriangleUsesOrThatAreMissingDoNotStopTheModel) {
  fs::copy_file(fs::path(OCC_SOURCE_DIR) / "Materials/grass.png", "present.png");
  std::ofstream("three.x")
      << "xof 0303txt 0032\nMesh {\n 4;\n 0;0;0;,\n 1;0;0;,\n 1;1;0;,\n 0;1;0;;\n"
         " 2;\n 3;0,1,2;,\n 3;0,2,3;;\n"
         " MeshMaterialList {\n  3;\n  2;\n  0,\n  1;;\n"
         "  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"present.png\"; } }\n"
         "  Material { 0.2;0.4;0.6;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"missing.png\"; } }\n"
         "  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"unused.png\"; } }\n"
         " }\n}\n";
  MeshModel drawn, occluder;
  testing::internal::CaptureStderr();
  ASSERT_EQ(drawn.Load(Device, "three.x"), S_OK) << FailureText();
  const std::string warnings = testing::internal::GetCapturedStderr();
  EXPECT_NE(drawn.Textures[0], nullptr);
  EXPECT_EQ(drawn.Textures[1], nullptr);
  EXPECT_EQ(drawn.Textures[2], nullptr);
  EXPECT_EQ(warnings,
            "occlusion-culling: warning: three.x: texture missing.png not found (looked for "
            "missing.png); drawn without it\n");
  EXPECT_TRUE(drawn.PlainColour);
  null_platform::ClearLog();
  D3DXMATRIX world;
  D3DXMatrixIdentity(&world);
  drawn.Render(Device, world);
  // Lighting (render state 137) on around the untextured subsets alone, and
  // off again: the material's colour.
  const std::vector<std::string> log = null_platform::Log();
  const int lit = null_platform::FindCall("Device.SetRenderState(137, 1)");
  ASSERT_GT(lit, 0);
  EXPECT_EQ(null_platform::LogContaining("SetRenderState(137, ").size(), 4u);
  EXPECT_EQ(log[lit - 2], "Device.SetMaterial({0.2 0.4 0.6 1 0.2 0.4 0.6 1 0 0 0 1 0 0 0 1 0})");
  EXPECT_EQ(log[lit - 1], "Device.SetTexture(0, null)");
  EXPECT_EQ(log[lit + 5], "Device.SetRenderState(137, 0)");
  EXPECT_EQ(null_platform::LogContaining("DrawIndexedPrimitive").size(), 2u);
  drawn.Destroy();

  testing::internal::CaptureStderr();
  ASSERT_EQ(occluder.Load(Device, "three.x", MeshRole::Occluder), S_OK) << FailureText();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(occluder.Textures[0], nullptr);
  EXPECT_FALSE(occluder.PlainColour);
  occluder.Destroy();
}

}  // namespace
