// DrawStats draws exactly what two DrawString calls with the overlay's texts,
// positions and colours draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/camera.h"
#include "frame/frame.h"
#include "frame/stats_overlay.h"
#include "overlay_fixture.h"
#include "render/frame_timer.h"
#include "scene/scene.h"

namespace {

class StatsOverlayTest : public OverlayFontTest {
 protected:
  // What the device saw and the quad buffer held while f ran.
  struct Drawing {
    std::vector<std::string> Calls;
    std::vector<std::vector<CapturedVertex>> Batches;
  };
  template <typename F>
  Drawing Record(F f) {
    null_platform::ClearLog();
    capture->Batches.clear();
    f();
    return {Log(), capture->Batches};
  }
};

TEST_F(StatsOverlayTest, DrawsTheStatisticsTopLeftAndTheControlsAboveTheBottomEdge) {
  const struct {
    float fps;
    D3DXVECTOR3 camera;
    uint32_t verts;
    int32_t objects;
    UINT backBufferHeight;
    const char* stats;
    float controlsY;
  } cases[] = {
      // clang-format off
      {300.0f, {0.0f, 10.0f, 0.0f}, 0, 0, 768,
       "FPS:  300\nCamera:  ( 0, 10, 0 )\nVerts Rendered:  0\nObjects Rendered:  0\n", 703.0f},
      {12.5f, {1234567.0f, -0.0001f, 1e-5f}, 4294967295u, -1, 600,
       "FPS:  12.5\nCamera:  ( 1.23457e+006, -0.0001, 1e-005 )\nVerts Rendered:  4294967295\n"
       "Objects Rendered:  -1\n",
       535.0f},
      {59.0f, {-150.25f, 12.0f, 0.1f}, 123456, 300, 65,
       "FPS:  59\nCamera:  ( -150.25, 12, 0.1 )\nVerts Rendered:  123456\nObjects Rendered:  300\n",
       0.0f},
      // Less than 65 pixels high: the unsigned difference wraps far below the
      // screen instead of reaching its top.
      {300.0f, {0.0f, 10.0f, 0.0f}, 0, 0, 40,
       "FPS:  300\nCamera:  ( 0, 10, 0 )\nVerts Rendered:  0\nObjects Rendered:  0\n",
       4294967271.0f},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stats);
    CurrentFps = c.fps;
    CameraPosition = c.camera;
    FrameStats = {c.verts, c.objects, 0, 0};
    PresentParams.BackBufferHeight = c.backBufferHeight;
    StatsStream << "left over from before";

    const Drawing drawn = Record([] { DrawStats(); });
    const Drawing expected = Record([&] {
      font.DrawString(10.0f, 10.0f, 0xF5FFFFFF, c.stats, 0);
      font.DrawString(10.0f, c.controlsY, 0xFFE6F014, OverlayControls, 0);
    });
    EXPECT_EQ(drawn.Calls, expected.Calls);
    EXPECT_TRUE(drawn.Batches == expected.Batches);
    ASSERT_FALSE(drawn.Batches.empty());
    EXPECT_EQ(drawn.Batches.front().front().Colour, 0xF5FFFFFFu);
    EXPECT_EQ(drawn.Batches.back().front().Colour, 0xFFE6F014u);
    EXPECT_EQ(StatsStream.str(), OverlayControls);
  }
  EXPECT_GT(capture->Batches.back()[1].Y, 4.0e9f);
}

TEST_F(StatsOverlayTest, AFontThatCannotDrawLeavesTheFrameAlone) {
  font.ReleaseDrawResources();
  font.ReleaseAll();  // the capture buffer went with the draw resources
  null_platform::ClearLog();
  DrawStats();
  EXPECT_TRUE(Log().empty());
}

}  // namespace
