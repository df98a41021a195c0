// Storms of the running program on the real device.
//
// The reset storm: device resets one after another at every kind of size,
// with frames in between; each succeeds, none leaks a device object, and the
// picture after the last one is the picture before the first.
// OCC_STORM_RESETS sets the count (default 500).
//
// The frame storm: frames one after another from one pose at a back buffer
// so small that its pixels cost little, so that frames, each with the
// occlusion pass's hundreds of flushes and the switches between the occlusion
// target's display and the back buffer's, follow one another quickly; every
// frame's visibility is the first frame's and no device object leaks.
// OCC_STORM_FRAMES sets the count (default 100; tools/scripts/fence-storm
// runs longer storms).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "app/lifecycle.h"
#include "app/window.h"
#include "camera/camera.h"
#include "frame/frame.h"
#include "gfx/device.h"
#include "platform/gl/gl_diagnostics.h"
#include "program_scene.h"
#include "scene/scene.h"

namespace {

struct Size {
  UINT width, height;
};

// 0 by 0 takes the window's client area; the rest as asked.
constexpr Size Sizes[] = {{0, 0},    {1, 1},     {4096, 2160}, {641, 479}, {1, 768},
                          {1024, 1}, {333, 777}, {1023, 767},  {2, 3},     {1920, 1080}};

// A positive count from the environment variable, else the fallback.
int CountFrom(const char* variable, int fallback) {
  const char* text = std::getenv(variable);
  const int count = text ? std::atoi(text) : fallback;
  return count > 0 ? count : fallback;
}
constexpr Size PictureSize = {1024, 768};

// The back buffer's pixels outside the two overlay blocks (whose frame rate
// changes from frame to frame), one 32-bit value per pixel.
std::vector<uint32_t> SceneOutsideOverlay() {
  IDirect3DSurface9* backBuffer = nullptr;
  Device->GetRenderTarget(0, &backBuffer);
  D3DSURFACE_DESC desc{};
  backBuffer->GetDesc(&desc);
  D3DLOCKED_RECT locked{};
  std::vector<uint32_t> pixels;
  EXPECT_EQ(backBuffer->LockRect(&locked, nullptr, D3DLOCK_READONLY), S_OK);
  for (UINT y = 0; y < desc.Height; ++y) {
    const bool overlayRow = y < 80 || y + 75 >= desc.Height;
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(locked.pBits) +
                                                        size_t(y) * locked.Pitch);
    for (UINT x = overlayRow ? 260 : 0; x < desc.Width; ++x) pixels.push_back(row[x]);
  }
  backBuffer->UnlockRect();
  backBuffer->Release();
  return pixels;
}

HRESULT ResetTo(Size size) {
  PresentParams.BackBufferWidth = size.width;
  PresentParams.BackBufferHeight = size.height;
  return ResetDevice();
}

// The same pose for every picture, the matrix rebuilt from it.
void FixedPictureFrame() {
  CameraPosition = {0.0f, 10.0f, 0.0f};
  CameraRotation = {0.1f, 0.7f, 0.0f};
  CameraMatrix = {};
  RenderFrame(KeyStateTable);
}

using ResetStorm = ProgramScene;

TEST_F(ResetStorm, EveryResetSucceedsNoObjectLeaksAndThePictureComesBack) {
  ASSERT_EQ(ResetTo(PictureSize), S_OK) << FailureText();
  FixedPictureFrame();
  const std::vector<uint32_t> before = SceneOutsideOverlay();
  ASSERT_GT(std::set<uint32_t>(before.begin(), before.end()).size(), 100u) << "no scene drawn";
  const int liveBefore = GlLiveObjectCount();

  const int resets = CountFrom("OCC_STORM_RESETS", 500);
  for (int i = 0; i < resets; ++i) {
    const Size size = Sizes[i % std::size(Sizes)];
    ASSERT_EQ(ResetTo(size), S_OK)
        << "reset " << i << " to " << size.width << " by " << size.height << ": " << FailureText();
    RenderFrame(KeyStateTable);
    ASSERT_EQ(GlLiveObjectCount(), liveBefore) << "after reset " << i;
  }
  std::printf("reset storm: %d resets, live device objects %d before and %d after\n", resets,
              liveBefore, GlLiveObjectCount());

  ASSERT_EQ(ResetTo(PictureSize), S_OK) << FailureText();
  FixedPictureFrame();
  EXPECT_TRUE(SceneOutsideOverlay() == before) << "the picture differs after the storm";
}

using FrameStorm = ProgramScene;

TEST_F(FrameStorm, EveryFrameSeesWhatTheFirstSawAndNoObjectLeaks) {
  ASSERT_EQ(ResetTo({64, 48}), S_OK) << FailureText();
  FixedPictureFrame();
  const std::vector<bool> first = VisibleFlags();
  ASSERT_NE(std::count(first.begin(), first.end(), true), 0) << "no tree seen";
  ASSERT_NE(std::count(first.begin(), first.end(), false), 0) << "no tree hidden";
  const int liveBefore = GlLiveObjectCount();

  const int frames = CountFrom("OCC_STORM_FRAMES", 100);
  for (int i = 0; i < frames; ++i) {
    FixedPictureFrame();
    ASSERT_TRUE(VisibleFlags() == first) << "frame " << i;
    ASSERT_EQ(GlLiveObjectCount(), liveBefore) << "after frame " << i;
  }
  std::printf("frame storm: %d frames\n", frames);
}

}  // namespace
