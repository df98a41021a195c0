// The overlay while a view mode is on: one more line under the statistics,
// and the help block while it is shown; nothing of either while no mode is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/camera.h"
#include "frame/frame.h"
#include "frame/stats_overlay.h"
#include "occlusion/blocking_queries.h"
#include "occlusion/occlusion.h"
#include "occlusion/visibility_strategy.h"
#include "overlay_fixture.h"
#include "render/frame_timer.h"
#include "render/key_help.h"
#include "scene/scene.h"
#include "view/pass_timer.h"
#include "view/view_modes.h"

namespace {

// What DrawStats writes for the values SetUp puts in place. It ends in a newline, so a case's mode
// line can be appended as the next line of the same text.
const char Stats[] = "FPS:  300\nCamera:  ( 0, 10, 0 )\nVerts Rendered:  0\nObjects Rendered:  0\n";

class ViewModeOverlayTest : public OverlayFontTest {
 protected:
  void SetUp() override {
    OverlayFontTest::SetUp();
    CurrentFps = 300.0f;
    CameraPosition = {0.0f, 10.0f, 0.0f};
    FrameStats = {};
    // The controls start 65 pixels above the bottom edge: 768 - 65 = 703, the height the cases
    // expect.
    PresentParams.BackBufferHeight = 768;
  }
  // These are globals, so a mode left on here would show up in the overlay of tests that run
  // later.
  void TearDown() override {
    ViewModes = {};
    PassTime = {};
    VisibilityStep = RenderOcclusion;
    OverlayFontTest::TearDown();
  }

  // The quads DrawStats wrote against those of the texts drawn one by one.
  void ExpectDrawn(const std::vector<std::pair<std::string, float>>& texts,
                   const std::vector<D3DCOLOR>& colours) {
    capture->Batches.clear();
    DrawStats();
    // A copy, because the same capture buffer is cleared and filled again by the expected texts.
    const auto drawn = capture->Batches;
    capture->Batches.clear();
    // Batches are compared in order, so the texts must come in the order DrawStats draws them,
    // with one colour for each.
    for (size_t i = 0; i < texts.size(); ++i)
      font.DrawString(10.0f, texts[i].second, colours[i], texts[i].first.c_str(), 0);
    EXPECT_TRUE(drawn == capture->Batches);
    EXPECT_EQ(drawn.size(), capture->Batches.size());
  }
};

// The "none" case has a pass time too and still expects no line: a time alone does not bring it
// up. Times are rounded to two decimals, so 0.004 ms reads 0.00.
TEST_F(ViewModeOverlayTest, EachModeAddsTheLineThatSaysWhichWithThePassTime) {
  const struct {
    const char* what;
    int strategy;
    bool frozen, inset, help;
    PassTimeRecord time;
    std::string line;
  } cases[] = {
      // clang-format off
      {"none", 0, false, false, false, {2.5f, true}, ""},
      {"strategy", 1, false, false, false, {2.5f, true}, "Culling: frustum, pass 2.50 ms (GPU)\n"},
      {"frozen", 0, true, false, false, {12.0f, false},
       "Culling: queries, pass 12.00 ms (CPU), culling camera frozen\n"},
      {"inset", 0, false, true, false, {0.004f, false}, "Culling: queries, pass 0.00 ms (CPU)\n"},
      {"help", 2, true, false, true, {1234.5f, true},
       "Culling: all, pass 1234.50 ms (GPU), culling camera frozen\n"},
      // clang-format on
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the step function is set, so the strategy's name in the line has to follow from
    // VisibilityStep.
    VisibilityStep = VisibilityStrategies[c.strategy].Step;
    ViewModes.CullingCameraFrozen = c.frozen;
    ViewModes.BufferInset = c.inset;
    ViewModes.Help = c.help;
    PassTime = c.time;
    std::vector<std::pair<std::string, float>> texts = {{Stats + c.line, 10.0f},
                                                        {OverlayControls, 703.0f}};
    std::vector<D3DCOLOR> colours = {0xF5FFFFFF, 0xFFE6F014};
    // The help block is a text of its own, drawn after the controls and in a third colour.
    if (c.help) {
      texts.push_back({std::string("Keys:\n") + KeyHelpText, 110.0f});
      colours.push_back(0xFFA0E6FF);
    }
    ExpectDrawn(texts, colours);
  }
}

}  // namespace
