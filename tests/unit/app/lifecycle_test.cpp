// The device lifecycle against the recording device: what is created and
// released in which order, and what each failure leaves behind.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "occlusion/blocking_queries.h"
#include "occlusion/occlusion.h"
#include "platform/null/null_platform.h"
#include "scene/scene.h"
#include "scratch_folder.h"
#include "test_device.h"
#include "text/texture_font.h"

namespace {

using null_platform::FindCall;

// Takes the device through creation, resizing, reset, scene loading and cleanup, and checks the
// outcome in the recording platform's call log, the program-wide variables and the count of live
// objects. Each test begins with a window but no device, so it can change settings or arrange a
// failure before it calls InitDevice. BuildFont adds the overlay's font where the scene is not
// loaded. The log gives objects a kind and a number, as in Query#1, so checks on releases depend
// on the order in which things were made. TearDown runs Cleanup whatever state the test ended in.
class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetProgramState();
    MainWindow = OpenTestWindow(WindowClassName, WndProc);
  }
  void TearDown() override {
    Cleanup();
    ObjectList.clear();
  }
  // Needs the Device from InitDevice. The font is held by OverlayFont, and Cleanup releases it. A
  // failed ASSERT leaves only this function, not the test that called it.
  static void BuildFont() {
    OverlayFont = new TextureFont("Verdana", 8, 0);
    ASSERT_TRUE(SUCCEEDED(OverlayFont->BuildAtlas(Device))) << FailureText();
  }
  // The calls since `from` whose text starts with one of the prefixes.
  static std::vector<std::string> Calls(const std::vector<std::string>& prefixes, size_t from = 0) {
    // Entries are cut to the prefix they matched, so the result can be compared with the list of
    // prefixes itself: "Device.SetRenderState(26, 5)" would come back as
    // "Device.SetRenderState(26,". A call made twice is found twice.
    std::vector<std::string> found;
    const auto& log = null_platform::Log();
    for (size_t i = from; i < log.size(); ++i)
      for (const std::string& prefix : prefixes)
        if (log[i].rfind(prefix, 0) == 0) found.push_back(log[i].substr(0, prefix.size()));
    return found;
  }
};

TEST_F(Lifecycle, InitDeviceCreatesTheDeviceAndOcclusionTargetThenSetsTheStates) {
  ASSERT_EQ(InitDevice(), S_OK);
  EXPECT_GE(FindCall("Direct3DCreate9(31) -> Direct3D"), 0);
  EXPECT_EQ(PresentParams.BackBufferWidth, 1024u);
  EXPECT_EQ(PresentParams.BackBufferHeight, 768u);
  EXPECT_EQ(PresentParams.AutoDepthStencilFormat, D3DFMT_D16);
  EXPECT_EQ(PresentParams.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
  EXPECT_TRUE(OcclusionTargetComplete());
  // The comparison below holds only if each of these calls was made once and in this order. The
  // comma after the number keeps state 7 from also matching one such as 70.
  const std::vector<std::string> expected = {
      "Device.SetRenderState(26,",         "Device.SetRenderState(29,",
      "Device.SetRenderState(7,",          "Device.SetRenderState(139,",
      "Device.SetRenderState(27,",         "Device.SetTextureStageState(0, 1,",
      "Device.SetTextureStageState(0, 2,", "Device.SetTextureStageState(0, 3,",
      "Device.SetTextureStageState(0, 4,", "Device.SetTextureStageState(0, 5,",
      "Device.SetTextureStageState(0, 6,", "Device.SetSamplerState(0, 6,",
      "Device.SetSamplerState(0, 5,",      "Device.SetRenderState(137,",
  };
  EXPECT_EQ(Calls(expected), expected);
  // Calls drops the values, so a few are read back from the device.
  const auto state = [](D3DRENDERSTATETYPE s) {
    DWORD value = 0;
    Device->GetRenderState(s, &value);
    return value;
  };
  EXPECT_EQ(state(D3DRS_LIGHTING), 0u);
  EXPECT_EQ(state(D3DRS_AMBIENT), 0xFFFFFFFFu);
  EXPECT_EQ(state(D3DRS_ALPHABLENDENABLE), 1u);
  DWORD filter = 0;
  Device->GetSamplerState(0, D3DSAMP_MINFILTER, &filter);
  EXPECT_EQ(filter, static_cast<DWORD>(D3DTEXF_LINEAR));
}

TEST_F(Lifecycle, InitDeviceFailuresKeepWhatWasMade) {
  // The rows show how far InitDevice gets: Direct3D, device, query, texture with its surface, then
  // the depth surface. What came before the failing call is kept, so with CreateTexture failing
  // the query is there and the texture is not. Releasing it is left to Cleanup.
  const struct {
    const char* failing;
    bool direct3D, device, query, texture, surface;
  } cases[] = {
      {"Direct3DCreate9", false, false, false, false, false},
      {"CreateDevice", true, false, false, false, false},
      {"CreateTexture", true, true, true, false, false},
      {"CreateDepthStencilSurface", true, true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    // Each case needs a fresh start. The failure is arranged after SetUp, because SetUp resets the
    // platform.
    TearDown();
    SetUp();
    null_platform::FailCall(c.failing, 1, E_FAIL);
    EXPECT_EQ(InitDevice(), E_FAIL);
    EXPECT_EQ(Direct3D != nullptr, c.direct3D);
    EXPECT_EQ(Device != nullptr, c.device);
    EXPECT_EQ(BlockingQueries.Query != nullptr, c.query);
    EXPECT_EQ(OcclusionTarget.Texture != nullptr, c.texture);
    EXPECT_EQ(OcclusionTarget.Surface != nullptr, c.surface);
    EXPECT_EQ(OcclusionTarget.RenderToSurface, nullptr);
  }
}

TEST_F(Lifecycle, CheckResizeResetsOnlyWhenTheClientSizeDiffers) {
  // ForgetProgramState leaves PresentParams alone, so an earlier test's size could still be in it.
  PresentParams = {};
  null_platform::SetClientSize(800, 600);
  EXPECT_EQ(CheckResize(), S_OK);  // no device yet: only recorded
  EXPECT_EQ(PresentParams.BackBufferWidth, 800u);
  ASSERT_EQ(InitDevice(), S_OK);
  // InitDevice puts its own 1024 by 768 in place of the recorded 800 by 600.
  EXPECT_EQ(PresentParams.BackBufferWidth, 1024u);
  BuildFont();
  null_platform::SetClientSize(1024, 768);
  null_platform::ClearLog();
  EXPECT_EQ(CheckResize(), S_OK);
  EXPECT_EQ(FindCall("Device.Reset", 0), -1);
  EXPECT_TRUE(null_platform::LogContaining("Device.Reset").empty());
  // The back buffer is still 1024 by 768, so this size differs, and the log since ClearLog must
  // hold one Reset for the two CheckResize calls together.
  null_platform::SetClientSize(1008, 729);
  EXPECT_EQ(CheckResize(), S_OK);
  EXPECT_EQ(PresentParams.BackBufferWidth, 1008u);
  EXPECT_EQ(PresentParams.BackBufferHeight, 729u);
  EXPECT_EQ(null_platform::LogContaining("Device.Reset").size(), 1u);
}

// A client area past the device's largest back buffer in either direction
// keeps drawing at the largest size (Present scales it into the window),
// and says so once while it lasts.
TEST_F(Lifecycle, AWindowLargerThanTheLargestBackBufferGetsTheLargestSaidOnce) {
  ASSERT_EQ(InitDevice(), S_OK);
  BuildFont();
  // The steps depend on each other. The message comes when the window goes over 4096 and not again
  // until it has been within the limit: 5000 and 4200 follow an oversize step and are silent, 800
  // by 600 ends that, 4096 by 4096 is just inside, and 9000 is told anew. Each direction is cut by
  // itself, so 4097 by 600 becomes 4096 by 600.
  const struct {
    int width, height;
    UINT backWidth, backHeight;
    bool told;
  } steps[] = {
      {4097, 600, 4096, 600, true}, {5000, 700, 4096, 700, false},   {800, 4200, 800, 4096, false},
      {800, 600, 800, 600, false},  {4096, 4096, 4096, 4096, false}, {9000, 9000, 4096, 4096, true},
      {640, 480, 640, 480, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.width) + " by " + std::to_string(step.height));
    null_platform::SetClientSize(step.width, step.height);
    testing::internal::CaptureStderr();
    EXPECT_EQ(CheckResize(), S_OK) << FailureText();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(PresentParams.BackBufferWidth, step.backWidth);
    EXPECT_EQ(PresentParams.BackBufferHeight, step.backHeight);
    EXPECT_EQ(null_platform::LogContaining("-> D3DERR").size(), 0u);
    if (step.told) {
      EXPECT_EQ(told, "occlusion-culling: the window's " + std::to_string(step.width) + " by " +
                          std::to_string(step.height) +
                          " pixels are more than the device's largest back buffer (4096 by "
                          "4096): drawing at " +
                          std::to_string(step.backWidth) + " by " +
                          std::to_string(step.backHeight) + ", scaled into the window\n");
    } else {
      EXPECT_EQ(told, "");
    }
  }
}

TEST_F(Lifecycle, FullScreenTakesTheDesktopModeAndKeepsItWhateverTheWindowDoes) {
  // Must come after SetUp, which clears it, and before InitDevice, which goes by it.
  DisplaySettings = {true, false};
  ASSERT_EQ(InitDevice(), S_OK) << FailureText();
  EXPECT_EQ(PresentParams.Windowed, FALSE);
  EXPECT_EQ(PresentParams.BackBufferWidth, 1920u);
  EXPECT_EQ(PresentParams.BackBufferHeight, 1080u);
  EXPECT_EQ(PresentParams.FullScreen_RefreshRateInHz, 60u);
  EXPECT_EQ(PresentParams.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
  BuildFont();
  // For a windowed device this size causes a reset, as in
  // CheckResizeResetsOnlyWhenTheClientSizeDiffers; in full screen it must be ignored.
  null_platform::SetClientSize(1008, 729);
  EXPECT_EQ(CheckResize(), S_OK);
  EXPECT_TRUE(null_platform::LogContaining("Device.Reset").empty());
  EXPECT_EQ(PresentParams.BackBufferWidth, 1920u);
}

TEST_F(Lifecycle, AResetReleasesTheOcclusionTargetAndFontResourcesFirstAndRebuildsThem) {
  ASSERT_EQ(InitDevice(), S_OK);
  BuildFont();
  const GlyphRect space = OverlayFont->GlyphTable[0];
  const int liveBefore = NullLiveObjectCount();
  null_platform::ClearLog();
  PresentParams.BackBufferWidth = 640;
  ASSERT_EQ(ResetDevice(), S_OK);
  const auto& log = null_platform::Log();
  // Where each call first appears in the log. A Direct3D 9 device refuses Reset while default-pool
  // resources are alive, so releases have to come first; the atlas and then a new query are made
  // after it.
  int resetAt = -1, queryReleased = -1, atlasCreated = -1, queryCreated = -1;
  for (size_t i = 0; i < log.size(); ++i) {
    if (resetAt < 0 && log[i].rfind("Device.Reset", 0) == 0) resetAt = static_cast<int>(i);
    if (queryReleased < 0 && log[i].rfind("Query#1.Release", 0) == 0)
      queryReleased = static_cast<int>(i);
    if (atlasCreated < 0 && log[i].rfind("Device.CreateTexture(256, 256", 0) == 0)
      atlasCreated = static_cast<int>(i);
    if (queryCreated < 0 && log[i].rfind("Device.CreateQuery", 0) == 0)
      queryCreated = static_cast<int>(i);
  }
  EXPECT_LT(queryReleased, resetAt);
  EXPECT_LT(resetAt, atlasCreated);
  EXPECT_LT(atlasCreated, queryCreated);
  EXPECT_TRUE(OcclusionTargetComplete());
  EXPECT_NE(OverlayFont->QuadBuffer, nullptr);
  EXPECT_EQ(NullLiveObjectCount(), liveBefore);  // exactly one atlas, one of everything
  EXPECT_EQ(std::memcmp(&OverlayFont->GlyphTable[0], &space, sizeof space), 0);
}

TEST_F(Lifecycle, AFailedResetLeavesFramesWithoutTheMissingResources) {
  ASSERT_EQ(InitDevice(), S_OK);
  BuildFont();
  // The objects start as not visible, so the check below shows that RenderOcclusion itself turned
  // them visible.
  ObjectList.assign(3, SceneObject{nullptr, nullptr, {}, {}, false});
  null_platform::FailCall("Reset", 1, D3DERR_INVALIDCALL);
  EXPECT_EQ(ResetDevice(), E_FAIL);
  EXPECT_FALSE(OcclusionTargetComplete());
  EXPECT_EQ(OverlayFont->QuadBuffer, nullptr);
  // Taken before the log is cleared, so that whatever it asks of the device cannot show up in the
  // check for an empty log.
  const CullingView view = DeviceCullingView(false);
  null_platform::ClearLog();
  // Without its target it can test nothing, so it marks each object visible and makes no device
  // call: the frame draws too much, not too little.
  RenderOcclusion(view);
  for (const SceneObject& tree : ObjectList) EXPECT_TRUE(tree.Visible);
  EXPECT_EQ(OverlayFont->DrawString(10.0f, 10.0f, 0xFFFFFFFF, "FPS", 0), E_FAIL);
  EXPECT_TRUE(null_platform::Log().empty());
  // The next size change resets again and brings everything back.
  PresentParams.BackBufferWidth = 800;
  EXPECT_EQ(ResetDevice(), S_OK);
  EXPECT_TRUE(OcclusionTargetComplete());
  EXPECT_NE(OverlayFont->QuadBuffer, nullptr);
}

TEST_F(Lifecycle, CleanupReleasesMeshesThenFontThenOcclusionThenDeviceThenDirect3D) {
  const auto here = std::filesystem::current_path();
  const auto folder = EnterScratchFolder("occlusion-lifecycle-");
  ASSERT_EQ(InitDevice(), S_OK);
  ASSERT_EQ(PrepareScene(), S_OK) << FailureText();
  LeaveScratchFolder(folder, here);
  // Vertex buffers are made in load order: terrain, sky box, tree, bounding
  // mesh, then the font's.
  null_platform::ClearLog();
  EXPECT_EQ(Cleanup(), S_OK);
  // The sky box, number 2, goes before the terrain, number 1; from number 3 on, the buffers go in
  // the order they were made.
  const std::vector<std::string> order = {
      "VertexBuffer#2.Release", "VertexBuffer#1.Release", "VertexBuffer#3.Release",
      "VertexBuffer#4.Release", "VertexBuffer#5.Release", "Query#1.Release",
      "Direct3D.Release",
  };
  EXPECT_EQ(Calls(order), order);
  // Meshes hold the device too; the program's own reference goes last.
  const auto& log = null_platform::Log();
  // Guards the index below, since size() - 2 would wrap round in a shorter log. The last
  // Device.Release is checked by its position, because the same text can appear earlier as well.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "Device.Release");
  EXPECT_EQ(Direct3D, nullptr);
  EXPECT_EQ(Device, nullptr);
  EXPECT_EQ(SkyboxMesh, nullptr);
  EXPECT_EQ(OverlayFont, nullptr);
  EXPECT_FALSE(BlockingQueries.Query || OcclusionTarget.Texture || OcclusionTarget.Surface ||
               OcclusionTarget.RenderToSurface);
  EXPECT_EQ(NullLiveObjectCount(), 0);
  EXPECT_EQ(Cleanup(), S_OK);  // a second time releases nothing
}

TEST_F(Lifecycle, AMissingSkyBoxLeavesTheTerrainLoadedAndNothingAfterIt) {
  namespace fs = std::filesystem;
  const auto here = fs::current_path();
  // Starts without materials, so that the loop below can copy in what the program has except
  // skybox.x.
  const fs::path folder = EnterScratchFolder("occlusion-no-skybox-", ScratchMaterials::None);
  fs::create_directories(folder / "Materials");
  for (const auto& entry : fs::directory_iterator(fs::path(OCC_SOURCE_DIR) / "Materials"))
    if (entry.path().filename() != "skybox.x") fs::copy(entry.path(), folder / "Materials");
  ASSERT_EQ(InitDevice(), S_OK);
  EXPECT_EQ(PrepareScene(), E_FAIL);
  LeaveScratchFolder(folder, here);
  EXPECT_NE(FailureText().find("Materials/skybox.x"), std::string::npos) << FailureText();
  ASSERT_NE(TerrainMesh, nullptr);
  EXPECT_NE(TerrainMesh->MeshObject, nullptr);
  // The outer object exists although its file could not be loaded, so a non-null SkyboxMesh does
  // not mean a usable mesh: MeshObject has to be checked too.
  ASSERT_NE(SkyboxMesh, nullptr);
  EXPECT_EQ(SkyboxMesh->MeshObject, nullptr);
  EXPECT_EQ(TreeMesh, nullptr);
  EXPECT_EQ(TreeBoundingMesh, nullptr);
  EXPECT_TRUE(ObjectList.empty());
  EXPECT_EQ(OverlayFont, nullptr);
}

}  // namespace
