// The software strategy on the recording device with bounding meshes of its
// own: flat squares facing a camera whose projection keeps depth linear, so
// that ties, the slack and the order the trees are drawn in are set up
// exactly; and the inset's picture of its buffer from step to step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "occlusion/software_culling.h"
#include "scratch_folder.h"
#include "test_device.h"

namespace {

// A square of side 2 * half at z 0 of its model, facing the camera; with a
// reach, a triangle as well, out of the view to the right, which puts the
// sphere's nearest point well before the square.
std::string SquareFile(float half, bool reach) {
  const std::string h = std::to_string(half);
  std::string text = "xof 0302txt 0032\nMesh {\n " + std::string(reach ? "7" : "4") + ";\n";
  text += " -" + h + ";-" + h + ";0;,\n " + h + ";-" + h + ";0;,\n " + h + ";" + h + ";0;,\n -" +
          h + ";" + h + ";0;" + (reach ? ",\n 6;0;0;,\n 7;0;0;,\n 7;1;0;;\n" : ";\n");
  text += std::string(reach ? " 3;\n" : " 2;\n") + " 3;0,1,2;,\n 3;0,2,3;" +
          (reach ? ",\n 3;4,5,6;;\n" : ";\n");
  return text + "}\n";
}

class SoftwareCulling : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenTestDevice();
    start_ = std::filesystem::current_path();
    folder_ = EnterScratchFolder("occlusion-software-");
    const struct {
      MeshModel** model;
      const char* file;
      float half;
      bool reach;
    } models[] = {{&wall_, "wall.x", 1.0f, false},
                  {&square_, "square.x", 0.2f, false},
                  {&reaching_, "reaching.x", 0.2f, true}};
    for (const auto& m : models) {
      std::ofstream(m.file) << SquareFile(m.half, m.reach);
      *m.model = new MeshModel;
      ASSERT_EQ((*m.model)->Load(Device, m.file), S_OK) << FailureText();
    }
    // Looking along +z from the origin, x and y from -1 to 1 in view and the
    // depth a hundredth of z, so that no sphere here reaches the near plane.
    D3DXMATRIX view{}, projection{};
    view._11 = view._22 = view._33 = view._44 = 1.0f;
    projection._11 = projection._22 = projection._44 = 1.0f;
    projection._33 = 0.01f;
    Device->SetTransform(D3DTS_VIEW, &view);
    Device->SetTransform(D3DTS_PROJECTION, &projection);
    Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  }
  void TearDown() override {
    ReleaseSoftwareCulling();
    ObjectList.clear();
    for (MeshModel* model : {wall_, square_, reaching_}) {
      if (!model) continue;
      model->Destroy();
      delete model;
    }
    LeaveScratchFolder(folder_, start_);
    CloseTestDevice();
  }

  static SceneObject At(MeshModel* model, float z) {
    return SceneObject{model, model, {0.0f, 0.0f, z}, {}, false};
  }
  // The Visible flags one step leaves.
  static std::vector<bool> Step(const std::vector<SceneObject>& trees) {
    ObjectList = trees;
    PlaceWorldMatrices();
    RenderSoftwareOcclusion(DeviceCullingView(false));
    std::vector<bool> visible;
    for (const SceneObject& tree : ObjectList) visible.push_back(tree.Visible);
    return visible;
  }

  MeshModel *wall_ = nullptr, *square_ = nullptr, *reaching_ = nullptr;
  std::filesystem::path start_, folder_;
};

// The wall, its sphere the larger, is drawn before the small square. The
// test leans towards keeping under either compare: the square is kept at a
// tie and just nearer than the wall, where the device keeps it or may, and
// hidden only once it lies behind by more than the slack. The reaching
// square's sphere comes before the wall's, so it is drawn first, then
// covered by the wall: the test against the final buffer hides it.
TEST_F(SoftwareCulling, TiesTheSlackAndTreesCoveredLaterAreDecidedAsTheDeviceWould) {
  const float wallZ = 50.0f, slackInZ = 100.0f * DepthSlack;
  struct Case {
    const char* name;
    std::vector<SceneObject> trees;
    std::vector<bool> visible;
  };
  const Case cases[] = {
      {"at the wall's depth", {At(wall_, wallZ), At(square_, wallZ)}, {true, true}},
      {"nearer by half the slack",
       {At(wall_, wallZ), At(square_, wallZ - 0.5f * slackInZ)},
       {true, true}},
      {"behind by three times the slack",
       {At(wall_, wallZ), At(square_, wallZ + 3.0f * slackInZ)},
       {true, false}},
      {"drawn first, then covered", {At(reaching_, wallZ + 0.5f), At(wall_, wallZ)}, {false, true}},
  };
  for (const DWORD compare : {DWORD(D3DCMP_LESSEQUAL), DWORD(D3DCMP_LESS)}) {
    Device->SetRenderState(D3DRS_ZFUNC, compare);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (compare == D3DCMP_LESS ? ", less" : ", less or equal"));
      EXPECT_EQ(Step(c.trees), c.visible);
    }
  }
}

// The middle pixel of the inset's picture: the wall's shade after the first
// step, the clear grey after the second, which draws nothing.
TEST_F(SoftwareCulling, TheInsetShowsTheBufferOfTheLastStep) {
  const auto middle = [] {
    IDirect3DTexture9* image = SoftwareBufferImage();
    D3DLOCKED_RECT locked{};
    if (!image || FAILED(image->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return DWORD(0);
    const auto* row =
        reinterpret_cast<const DWORD*>(static_cast<const uint8_t*>(locked.pBits) +
                                       ptrdiff_t(locked.Pitch) * (OcclusionHeight / 2));
    const DWORD pixel = row[OcclusionWidth / 2];
    image->UnlockRect(0);
    return pixel;
  };
  constexpr DWORD Grey = 0xFFC8C8C8;
  Step({At(wall_, 50.0f)});
  const DWORD wall = middle();
  EXPECT_NE(wall, Grey);
  EXPECT_NE(wall, DWORD(0));
  Step({});
  EXPECT_EQ(middle(), Grey);
  Step({At(wall_, 50.0f)});
  EXPECT_EQ(middle(), wall);
}

}  // namespace
