// The visibility pass and the frame on the real device: what the occlusion
// queries count, what "buffer.bmp" holds, what the frame draws and counts.
#include <cmath>
#include <cstdio>
#include <fstream>

#include "occlusion/occlusion.h"
#include "scene_fixture.h"

std::vector<SceneObject> ProgramScene::LoadedTrees;

std::vector<uint32_t> ProgramScene::ReadBackBuffer(UINT* width, UINT* height) {
  IDirect3DSurface9* backBuffer = nullptr;
  Device->GetRenderTarget(0, &backBuffer);
  D3DSURFACE_DESC desc{};
  backBuffer->GetDesc(&desc);
  D3DLOCKED_RECT locked{};
  std::vector<uint32_t> pixels(size_t{desc.Width} * desc.Height);
  if (SUCCEEDED(backBuffer->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    for (UINT y = 0; y < desc.Height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                          size_t(y) * locked.Pitch);
      std::copy(row, row + desc.Width, pixels.begin() + size_t(y) * desc.Width);
    }
    backBuffer->UnlockRect();
  }
  backBuffer->Release();
  *width = desc.Width;
  *height = desc.Height;
  return pixels;
}

namespace {

struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// Reads an uncompressed 24- or 32-bit BMP, as any standard reader would.
Bitmap ReadBmp(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
  Bitmap bitmap;
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return bitmap;
  auto u32 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
  const uint32_t offset = u32(10);
  const int32_t width = static_cast<int32_t>(u32(18));
  const int32_t height = static_cast<int32_t>(u32(22));
  const int bits = bytes[28];
  const int stride = ((width * bits / 8) + 3) & ~3;
  const int rows = std::abs(height);
  if (bytes.size() < offset + size_t(stride) * rows) return bitmap;
  bitmap.width = width;
  bitmap.height = rows;
  bitmap.rgb.resize(size_t(width) * rows * 3);
  for (int y = 0; y < rows; ++y) {
    const int fileRow = height > 0 ? rows - 1 - y : y;
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &bytes[offset + size_t(fileRow) * stride + size_t(x) * bits / 8];
      uint8_t* out = &bitmap.rgb[(size_t(y) * width + x) * 3];
      out[0] = p[2];
      out[1] = p[1];
      out[2] = p[0];
    }
  }
  return bitmap;
}

bool IsGrey(const Bitmap& bitmap, int x, int y) {
  const uint8_t* p = &bitmap.rgb[(size_t(y) * bitmap.width + x) * 3];
  return p[0] == 200 && p[1] == 200 && p[2] == 200;
}

void SaveOneFrame() {
  std::remove("buffer.bmp");
  KeyStateTable['M'] = 1;
  RenderFrame();
  KeyStateTable['M'] = 0;
}

HRESULT MarkAllVisible() {
  for (SceneObject& tree : ObjectList) tree.Visible = true;
  return S_OK;
}

HRESULT MarkAllHidden() {
  for (SceneObject& tree : ObjectList) tree.Visible = false;
  return S_OK;
}

using Culling = ProgramScene;

TEST_F(Culling, ATreeWhollyBehindAnotherIsHiddenUntilAPixelOfItIsFrontmost) {
  ObjectList = {Tree(0.0f, 30.0f), Tree(0.0f, 60.0f)};
  RenderFrame();
  RenderFrame();
  EXPECT_TRUE(ObjectList[0].Visible);
  EXPECT_FALSE(ObjectList[1].Visible);
  PlaceCamera({14.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
  RenderFrame();
  RenderFrame();
  EXPECT_TRUE(ObjectList[0].Visible);
  EXPECT_TRUE(ObjectList[1].Visible);
}

TEST_F(Culling, BoundingMeshesAtEqualDepthBothCount) {
  ObjectList = {Tree(0.0f, 40.0f), Tree(0.0f, 40.0f)};
  RenderFrame();
  RenderFrame();
  EXPECT_TRUE(ObjectList[0].Visible);
  EXPECT_TRUE(ObjectList[1].Visible);
}

TEST_F(Culling, ATreeOutsideTheViewIsHidden) {
  ObjectList = {Tree(0.0f, -60.0f), Tree(0.0f, 60.0f)};
  RenderFrame();
  RenderFrame();
  EXPECT_FALSE(ObjectList[0].Visible);
  EXPECT_TRUE(ObjectList[1].Visible);
}

TEST_F(Culling, AnEmptyListSavesAPlainGreyBuffer) {
  ObjectList.clear();
  SaveOneFrame();
  const Bitmap bitmap = ReadBmp("buffer.bmp");
  ASSERT_EQ(bitmap.width, 320);
  ASSERT_EQ(bitmap.height, 240);
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_TRUE(IsGrey(bitmap, x, y)) << x << "," << y;
}

// A tree at the right edge of a 2:1 view lies outside a 4:3 one: after a
// reset to 2:1 the 320 by 240 buffer still holds the whole, wider view.
TEST_F(Culling, AfterAResizeTheBufferShowsTheWholeWiderView) {
  // Half the horizontal field of view is 0.505 rad at 4:3 and 0.691 at 2:1;
  // at 100 units the tree spans about 0.06 rad either side of its angle.
  const float angle = 0.6f;
  ObjectList = {Tree(100.0f * std::sin(angle), 100.0f * std::cos(angle))};
  RenderFrame();
  RenderFrame();
  EXPECT_FALSE(ObjectList[0].Visible);
  const UINT width = PresentParams.BackBufferWidth, height = PresentParams.BackBufferHeight;
  PresentParams.BackBufferWidth = 1000;
  PresentParams.BackBufferHeight = 500;
  ASSERT_TRUE(SUCCEEDED(ResetDevice()));
  SaveOneFrame();
  RenderFrame();
  EXPECT_TRUE(ObjectList[0].Visible);
  const Bitmap bitmap = ReadBmp("buffer.bmp");
  EXPECT_EQ(bitmap.width, 320);
  EXPECT_EQ(bitmap.height, 240);
  PresentParams.BackBufferWidth = width;
  PresentParams.BackBufferHeight = height;
  ASSERT_TRUE(SUCCEEDED(ResetDevice()));
}

TEST_F(Culling, TheStatsCountOnlyTheTreesDrawn) {
  VisibilityStep = MarkAllHidden;
  RenderFrame();
  EXPECT_EQ(FrameStats.VertsRendered, 0u);
  EXPECT_EQ(FrameStats.ObjectsRendered, 0);
  VisibilityStep = MarkAllVisible;
  RenderFrame();
  EXPECT_EQ(FrameStats.ObjectsRendered, 300);
  EXPECT_EQ(FrameStats.VertsRendered, 300u * TreeMesh->VertexCount);
}

// The fraction of back-buffer pixels in which the culled frame differs from
// the frame with every tree drawn, outside the overlay's texts.
double PoppingError() {
  UINT width = 0, height = 0;
  VisibilityStep = RenderOcclusion;
  RenderFrame();
  const D3DXVECTOR3 position = CameraPosition;
  const std::vector<uint32_t> culled = ProgramScene::ReadBackBuffer(&width, &height);
  VisibilityStep = MarkAllVisible;
  CameraPosition = position;
  RenderFrame();
  const std::vector<uint32_t> all = ProgramScene::ReadBackBuffer(&width, &height);
  size_t differing = 0, counted = 0;
  for (UINT y = 0; y < height; ++y) {
    for (UINT x = 0; x < width; ++x) {
      const bool overlay = (x < 260 && y < 80) || (x < 260 && y + 75 > height);
      if (overlay) continue;
      ++counted;
      const size_t i = size_t(y) * width + x;
      differing += (culled[i] & 0xFFFFFF) != (all[i] & 0xFFFFFF);
    }
  }
  return static_cast<double>(differing) / static_cast<double>(counted);
}

TEST_F(Culling, CulledFramesMatchFramesWithEveryTreeDrawn) {
  struct Pose {
    D3DXVECTOR3 position, rotation;
  };
  const Pose poses[] = {
      {{0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {{-40.0f, 8.0f, -60.0f}, {0.05f, 0.6f, 0.0f}},
      {{60.0f, 12.0f, 30.0f}, {0.0f, -2.0f, 0.0f}},
      {{0.0f, 60.0f, -220.0f}, {0.25f, 0.0f, 0.0f}},
      {{-200.0f, 15.0f, 0.0f}, {0.0f, 1.5707963f, 0.0f}},
  };
  SeedRandom(20261221);
  ObjectList.clear();
  PlaceTrees(TreeCount);
  for (const Pose& pose : poses) {
    PlaceCamera(pose.position, pose.rotation);
    RenderFrame();  // builds the camera matrix for this pose
    const double error = PoppingError();
    std::printf("pose (%g, %g, %g): %.4f%% of pixels differ\n", pose.position.x, pose.position.y,
                pose.position.z, 100.0 * error);
    EXPECT_LT(error, 1.0 / 200.0);
  }
}

}  // namespace
