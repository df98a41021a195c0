// The visibility pass and the frame on the real device: what the occlusion
// queries count, what "buffer.bmp" holds, what the frame draws and counts.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "app/lifecycle.h"
#include "app/window.h"
#include "camera/camera.h"
#include "frame/frame.h"
#include "gfx/device.h"
#include "occlusion/blocking_queries.h"
#include "occlusion/occlusion.h"
#include "occlusion/software_culling.h"
#include "occlusion/visibility_reference.h"
#include "occlusion/visibility_strategy.h"
#include "program_scene.h"
#include "render/frame_timer.h"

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
  auto u32 = [&](size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
  };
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
  RenderFrame(KeyStateTable);
  KeyStateTable['M'] = 0;
}

void MarkAllHidden(const CullingView&) {
  for (SceneObject& tree : ObjectList) tree.Visible = false;
}

using Culling = ProgramScene;

// The passes checked here: the program's, which keeps exactly the trees the
// reference keeps, and the software strategy's, which may keep more.
struct Pass {
  const char* name;
  void (*step)(const CullingView&);
  bool mayKeepMore;
};
const Pass Passes[] = {{"queries", RenderOcclusion, false},
                       {"software", RenderSoftwareOcclusion, true}};

// The trees the pass kept against the reference, in both directions (only
// the missing ones when it may keep more).
void ExpectAgreesWithReference(const char* where, bool mayKeepMore = false) {
  VisibilityReference reference;
  ASSERT_TRUE(SUCCEEDED(MeasureVisibilityReference(DeviceCullingView(false), &reference)))
      << FailureText();
  const VisibilityErrors errors = CompareWithReference(reference);
  const auto list = [](const std::vector<int>& trees) {
    std::string text;
    for (int tree : trees) text += " " + std::to_string(tree);
    return text;
  };
  if (mayKeepMore) {
    if (!errors.needless.empty())
      std::printf("%s: kept needlessly:%s\n", where, list(errors.needless).c_str());
  } else {
    EXPECT_TRUE(errors.needless.empty())
        << where << ": kept with no frontmost sample:" << list(errors.needless);
  }
  EXPECT_TRUE(errors.missing.empty())
      << where << ": hidden with a frontmost sample:" << list(errors.missing);
}

// A back buffer of another size for one case; the created size comes back.
class BackBufferSize {
 public:
  BackBufferSize(UINT width, UINT height)
      : width_(PresentParams.BackBufferWidth), height_(PresentParams.BackBufferHeight) {
    Resize(width ? width : width_, height ? height : height_);
  }
  ~BackBufferSize() { Resize(width_, height_); }

 private:
  static void Resize(UINT width, UINT height) {
    if (PresentParams.BackBufferWidth == width && PresentParams.BackBufferHeight == height) return;
    PresentParams.BackBufferWidth = width;
    PresentParams.BackBufferHeight = height;
    ASSERT_TRUE(SUCCEEDED(ResetDevice())) << FailureText();
  }
  const UINT width_, height_;
};

struct CullingCase {
  const char* name;
  std::vector<std::pair<float, float>> trees;  // x, z
  D3DXVECTOR3 position, rotation;
  UINT width, height;  // the back buffer; 0 keeps the created size
  std::vector<bool> visible;
};

// Half the horizontal field of view is 0.505 rad at 4:3 and 0.691 at 2:1; at
// 100 units a tree spans about 0.06 rad either side of its angle, so a tree
// at 0.6 rad lies outside a 4:3 view and inside a 2:1 one.
const float Wide = 0.6f;

const CullingCase CullingCases[] = {
    // clang-format off
    {"the occluder first in the list", {{0.0f, 30.0f}, {0.0f, 60.0f}},
     {0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0, 0, {true, false}},
    {"the occluder second in the list", {{0.0f, 60.0f}, {0.0f, 30.0f}},
     {0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0, 0, {false, true}},
    {"both seen from the side", {{0.0f, 30.0f}, {0.0f, 60.0f}},
     {14.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0, 0, {true, true}},
    {"two trees at equal depth", {{0.0f, 40.0f}, {0.0f, 40.0f}},
     {0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0, 0, {true, true}},
    {"a tree behind the camera", {{0.0f, -60.0f}, {0.0f, 60.0f}},
     {0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0, 0, {false, true}},
    {"beside a 4:3 view", {{100.0f * std::sin(Wide), 100.0f * std::cos(Wide)}},
     {0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0, 0, {false}},
    {"at the edge of a 2:1 window", {{100.0f * std::sin(Wide), 100.0f * std::cos(Wide)}},
     {0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 1000, 500, {true}},
    // clang-format on
};

TEST_F(Culling, EachCaseKeepsExactlyTheTreesWithAFrontmostSample) {
  for (const Pass& pass : Passes) {
    VisibilityStep = pass.step;
    for (const CullingCase& c : CullingCases) {
      SCOPED_TRACE(std::string(pass.name) + ": " + c.name);
      BackBufferSize size(c.width, c.height);
      ObjectList.clear();
      for (const auto& [x, z] : c.trees) ObjectList.push_back(Tree(x, z));
      PlaceCamera(c.position, c.rotation);
      RenderFrame(KeyStateTable);
      for (size_t i = 0; i < c.visible.size(); ++i)
        EXPECT_EQ(ObjectList[i].Visible, c.visible[i]) << "tree " << i;
      ExpectAgreesWithReference(c.name, pass.mayKeepMore);
    }
  }
}

// The camera rises behind a near tree until the top of the far one, a little
// to the side, shows above it: first as one sample, then two, then four.
// Finds, in steps of 0.01, the heights where the reference first counts
// exactly 0 (the last before it shows), 1, 2 and 4 samples of tree far.
std::map<DWORD, float> HeightsShowing(size_t far) {
  std::map<DWORD, float> heights;
  for (int step = 0; step < 300 && heights.size() < 4; ++step) {
    const float y = 24.0f + 0.01f * static_cast<float>(step);
    ProgramScene::PlaceCamera({0.0f, y, 0.0f}, {0.0f, 0.0f, 0.0f});
    UpdateCamera(FrameSeconds(), KeyStateTable);
    PlaceWorldMatrices();
    VisibilityReference reference;
    if (FAILED(MeasureVisibilityReference(DeviceCullingView(false), &reference))) break;
    const DWORD samples = reference.samples[far];
    if (samples == 0) heights[0] = y;
    if ((samples == 1 || samples == 2 || samples == 4) && !heights.count(samples))
      heights[samples] = y;
  }
  return heights;
}

// The software strategy keeps it from one sample on too; at none it may keep
// it still, its test leaning towards keeping.
TEST_F(Culling, AFarTreeIsKeptForOneFrontmostSampleAndHiddenForNone) {
  const SceneObject near = Tree(0.0f, 30.0f), far = Tree(0.37f, 60.0f);
  for (const bool occluderFirst : {true, false}) {
    SCOPED_TRACE(occluderFirst ? "the occluder first" : "the occluder second");
    ObjectList =
        occluderFirst ? std::vector<SceneObject>{near, far} : std::vector<SceneObject>{far, near};
    const size_t farIndex = occluderFirst ? 1 : 0;
    const std::map<DWORD, float> heights = HeightsShowing(farIndex);
    ASSERT_EQ(heights.size(), 4u) << "the sweep found no height for some count";
    for (const Pass& pass : Passes) {
      SCOPED_TRACE(pass.name);
      VisibilityStep = pass.step;
      for (const auto& [samples, y] : heights) {
        PlaceCamera({0.0f, y, 0.0f}, {0.0f, 0.0f, 0.0f});
        RenderFrame(KeyStateTable);
        if (samples == 0 && pass.mayKeepMore) {
          std::printf("%s at height %g, no frontmost sample: %s\n", pass.name, y,
                      ObjectList[farIndex].Visible ? "kept" : "hidden");
        } else {
          EXPECT_EQ(ObjectList[farIndex].Visible, samples != 0)
              << samples << " frontmost samples at height " << y;
        }
        EXPECT_TRUE(ObjectList[1 - farIndex].Visible);
      }
    }
  }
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

// "buffer.bmp" against the reference's own render of the depth pass at the
// frame's pose: the bounding meshes where it puts them, grey elsewhere.
void ExpectSavedBufferMatchesReference() {
  const Bitmap saved = ReadBmp("buffer.bmp");
  ASSERT_EQ(saved.width, 320);
  ASSERT_EQ(saved.height, 240);
  VisibilityReference reference;
  ASSERT_TRUE(SUCCEEDED(MeasureVisibilityReference(DeviceCullingView(false), &reference)))
      << FailureText();
  size_t meshPixels = 0, unlike = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint32_t expected = reference.image[size_t(y) * 320 + x];
      const uint8_t* p = &saved.rgb[(size_t(y) * 320 + x) * 3];
      const int rgb[3] = {int(expected >> 16 & 0xFF), int(expected >> 8 & 0xFF),
                          int(expected & 0xFF)};
      meshPixels += (expected & 0xFFFFFF) != 0xC8C8C8;
      bool differs = false;
      for (int c = 0; c < 3; ++c) differs |= std::abs(rgb[c] - p[c]) > 8;
      unlike += differs;
    }
  }
  EXPECT_GT(meshPixels, 320u * 240u / 50u)
      << "too few bounding-mesh pixels for the check to mean much";
  EXPECT_LE(unlike, 320u * 240u / 1000u) << unlike << " pixels unlike the reference's depth pass";
}

TEST_F(Culling, TheSavedBufferShowsTheDepthPassOfTheFrame) {
  PlantForest();
  PlaceCamera(AmongTheTrees.position, AmongTheTrees.rotation);
  SaveOneFrame();
  ExpectSavedBufferMatchesReference();
}

// A tree at the right edge of a 2:1 view lies outside a 4:3 one: after a
// reset to 2:1 the 320 by 240 buffer still holds the whole, wider view.
TEST_F(Culling, AfterAResizeTheBufferShowsTheWholeWiderView) {
  BackBufferSize size(1000, 500);
  ObjectList = {Tree(100.0f * std::sin(Wide), 100.0f * std::cos(Wide)), Tree(0.0f, 30.0f)};
  SaveOneFrame();
  EXPECT_TRUE(ObjectList[0].Visible);
  ExpectSavedBufferMatchesReference();
}

TEST_F(Culling, TheStatsCountOnlyTheTreesDrawn) {
  VisibilityStep = MarkAllHidden;
  RenderFrame(KeyStateTable);
  EXPECT_EQ(FrameStats.VertsRendered, 0u);
  EXPECT_EQ(FrameStats.ObjectsRendered, 0);
  VisibilityStep = MarkAllVisible;
  RenderFrame(KeyStateTable);
  EXPECT_EQ(FrameStats.ObjectsRendered, 300);
  EXPECT_EQ(FrameStats.VertsRendered, 300u * TreeMesh->VertexCount);
}

// In a forest the pass keeps exactly the trees with a frontmost sample (the
// software strategy at least those), and the frame looks as it would with
// every tree drawn.
TEST_F(Culling, InTheForestCulledFramesKeepTheFrontmostTreesAndMatchEveryTreeDrawn) {
  PlantForest();
  for (const Pass& pass : Passes) {
    for (const ForestPose& pose : ForestPoses) {
      SCOPED_TRACE(pass.name);
      PlaceCamera(pose.position, pose.rotation);
      VisibilityStep = pass.step;
      RenderFrame(KeyStateTable);
      ExpectAgreesWithReference(pass.name, pass.mayKeepMore);
      const double error = PoppingShare();
      std::printf("%s at (%g, %g, %g): %.4f%% of pixels differ\n", pass.name, pose.position.x,
                  pose.position.y, pose.position.z, 100.0 * error);
      EXPECT_LT(error, 1.0 / 200.0);
    }
  }
}

}  // namespace
