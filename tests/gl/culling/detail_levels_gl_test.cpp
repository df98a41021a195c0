// Levels of detail on the real device: a tree drawn as its impostor, at the
// distance the choice first allows it, changes no more pixels than the error
// measured at start promises.
#include <gtest/gtest.h>

#include "app/window.h"
#include "camera/camera.h"
#include "frame/frame.h"
#include "gfx/device.h"
#include "occlusion/visibility_strategy.h"
#include "pixel_diff.h"
#include "program_scene.h"
#include "render/detail_choice.h"
#include "scene/detail_levels.h"

namespace {

class DetailLevelsGl : public ProgramScene {
 protected:
  void TearDown() override {
    DetailSettings = {};
    ForgetDetailLevels();
  }
};

// The pixels outside the overlay's text (the mode line's included) unlike
// the other picture's, as the benchmark counts them.
double UnlikePixels(const Picture& a, const Picture& b) {
  const double compared =
      double(a.width) * a.height - double(ModeLineTextWidth) * 80 - double(OverlayTextWidth) * 75;
  return UnlikeShare(a, b, ModeLineTextWidth) * compared;
}

// A level whose error projects to E pixels changes about E * E pixels of its
// tree: the impostor, chosen just past its margin, changes at most E * E.
// (The impostor changes a tenth to a half of the pixels a large tree covers,
// so within the far plane only an E of about 14 or more allows it.)
TEST_F(DetailLevelsGl, AnImpostorAtTheDistanceItIsChosenChangesAtMostTheMeasuredPixels) {
  constexpr float MaxPixels = 24.0f;
  VisibilityStep = MarkAllVisible;
  ObjectList = {Tree(0.0f, 0.0f)};
  DetailSettings.On = true;
  DetailSettings.MaxPixels = MaxPixels;
  RenderFrame(KeyStateTable);  // the errors measured
  const ModelDetail* detail = DetailOf(TreeMesh);
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(detail->Measured);
  D3DXMATRIX projection;
  Device->GetTransform(D3DTS_PROJECTION, &projection);
  const float pixelsPerUnit = PixelsPerUnit(projection, PresentParams.BackBufferHeight);
  const float projected = 0.98f * MaxPixels / (1.0f + DetailHysteresis);
  const float distance = detail->Error[ImpostorLevel] * pixelsPerUnit / projected;
  const float middle = 12.0f + 0.5f * (detail->Bottom + detail->Top);
  PlaceCamera({0.0f, middle, -distance}, {0.0f, 0.0f, 0.0f});
  RenderFrame(KeyStateTable);
  ASSERT_EQ(DetailState.Levels[0], ImpostorLevel);
  const Picture impostor = ReadBackBuffer();
  DetailSettings.AllFull = true;
  RenderFrame(KeyStateTable);
  const Picture full = ReadBackBuffer();
  const double changed = UnlikePixels(impostor, full);
  EXPECT_LE(changed, MaxPixels * MaxPixels + 0.5);
  // Not a tree too small to differ: nearer, a coarser level changes more.
  EXPECT_GT(changed, 0.5);
}

}  // namespace
