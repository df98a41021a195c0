// The live keys and the view modes against the recording device: keys act
// once per press, the frozen culling camera stands in only around the
// visibility step, the step is timed only while a mode is on, and what the
// modes draw leaves every device state as it found it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/held_input.h"
#include "app/window.h"
#include "camera/camera.h"
#include "frame/frame.h"
#include "occlusion/blocking_queries.h"
#include "occlusion/visibility_strategy.h"
#include "platform/null/null_device.h"
#include "render/frame_timer.h"
#include "test_device.h"
#include "text/texture_font.h"
#include "view/pass_timer.h"
#include "view/view_drawing.h"
#include "view/view_modes.h"

namespace {

using null_platform::LogContaining;

D3DXMATRIX Translation(float x, float y, float z) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, x, y, z);
  return m;
}

D3DMATRIX TransformOnDevice(D3DTRANSFORMSTATETYPE state) {
  D3DMATRIX m{};
  Device->GetTransform(state, &m);
  return m;
}

bool Same(const D3DMATRIX& a, const D3DMATRIX& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The view the visibility step was handed, and how often it ran; the step
// puts the view on the device, as a strategy that draws there does.
struct StepRecord {
  int Runs;
  D3DMATRIX View, Projection;
  double AdvanceSeconds;  // how long the step takes on the recording clock
};
StepRecord Seen{};

void RecordingStep(const CullingView& view) {
  ++Seen.Runs;
  Seen.View = view.View;
  Seen.Projection = view.Projection;
  PutViewOnDevice(view);
  null_platform::AdvanceTime(Seen.AdvanceSeconds);
}

class ViewModesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenTestDevice();
    Forget();
    Device->BeginScene();
    null_platform::ClearLog();
  }
  void TearDown() override {
    Device->EndScene();
    ReleaseViewModeResources();
    CloseTestDevice();
    Forget();
  }
  static void Forget() {
    ViewModes = {};
    PassTime = {};
    Seen = {};
    VisibilityStep = RenderOcclusion;
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
  }
  static null_platform::DeviceState& DeviceState() {
    return static_cast<null_platform::NullDevice*>(Device)->State();
  }
};

TEST_F(ViewModesTest, KeysActOnceWhenTheyGoDownNotWhileTheyRepeat) {
  ASSERT_GE(VisibilityStrategyCount, 3);
  const auto press = [](WPARAM key, int repeats) {
    for (int i = 0; i <= repeats; ++i) WndProc(nullptr, WM_KEYDOWN, key, 0);
    WndProc(nullptr, WM_KEYUP, key, 0);
    DeliverHeldInput();  // the press's frame
    DeliverHeldInput();  // the release's
  };
  press('C', 3);
  EXPECT_EQ(VisibilityStep, VisibilityStrategies[1].Step);
  EXPECT_STREQ(VisibilityStrategyName(), VisibilityStrategies[1].Name);
  press('C', 0);
  EXPECT_EQ(VisibilityStep, VisibilityStrategies[2].Step);
  for (int i = 2; i < VisibilityStrategyCount; ++i) press('C', 0);
  EXPECT_EQ(VisibilityStep, VisibilityStrategies[0].Step);  // round to the blocking pass
  EXPECT_FALSE(AnyViewModeOn());

  press('B', 5);
  press('H', 0);
  EXPECT_TRUE(ViewModes.BufferInset);
  EXPECT_TRUE(ViewModes.Help);
  press('B', 0);
  press('H', 2);
  EXPECT_FALSE(ViewModes.BufferInset);
  EXPECT_FALSE(ViewModes.Help);
  press('F', 4);
  EXPECT_TRUE(ViewModes.CullingCameraFrozen);
  // Lower case, Alt held and codes outside the table do nothing.
  for (WPARAM key : {WPARAM{'c'}, WPARAM{0x1C3}}) WndProc(nullptr, WM_KEYDOWN, key, 0);
  WndProc(nullptr, WM_SYSKEYDOWN, 'F', 0);
  DeliverHeldInput();
  EXPECT_TRUE(ViewModes.CullingCameraFrozen);
  EXPECT_EQ(VisibilityStep, VisibilityStrategies[0].Step);
}

TEST_F(ViewModesTest, AStepAMeasurementPutInPlaceIsNoMode) {
  VisibilityStep = RecordingStep;
  EXPECT_FALSE(AnyViewModeOn());
  EXPECT_EQ(VisibilityStrategyName(), nullptr);
  CycleVisibilityStrategy();
  EXPECT_EQ(VisibilityStep, VisibilityStrategies[0].Step);
}

TEST_F(ViewModesTest, TheFrozenCameraStandsInOnlyAroundTheStep) {
  const D3DXMATRIX frozenView = Translation(1, 2, 3), frozenProjection = Translation(4, 5, 6);
  const D3DXMATRIX liveView = Translation(7, 8, 9), liveProjection = Translation(10, 11, 12);
  Device->SetTransform(D3DTS_VIEW, &frozenView);
  Device->SetTransform(D3DTS_PROJECTION, &frozenProjection);
  ToggleCullingCamera();
  Device->SetTransform(D3DTS_VIEW, &liveView);
  Device->SetTransform(D3DTS_PROJECTION, &liveProjection);
  VisibilityStep = RecordingStep;

  RunVisibilityStep(DeviceCullingView(false));
  EXPECT_EQ(Seen.Runs, 1);
  EXPECT_TRUE(Same(Seen.View, frozenView));
  EXPECT_TRUE(Same(Seen.Projection, frozenProjection));
  EXPECT_TRUE(Same(TransformOnDevice(D3DTS_VIEW), liveView));
  EXPECT_TRUE(Same(TransformOnDevice(D3DTS_PROJECTION), liveProjection));

  ToggleCullingCamera();
  RunVisibilityStep(DeviceCullingView(false));
  EXPECT_EQ(Seen.Runs, 2);
  EXPECT_TRUE(Same(Seen.View, liveView));
  EXPECT_TRUE(Same(Seen.Projection, liveProjection));
}

TEST_F(ViewModesTest, WithNoModeOnTheStepRunsAloneAndUntimed) {
  VisibilityStep = RecordingStep;
  const CullingView camera = DeviceCullingView(false);
  null_platform::ClearLog();
  RecordingStep(camera);
  const std::vector<std::string> alone = null_platform::Log();
  null_platform::ClearLog();
  RunVisibilityStep(camera);
  EXPECT_EQ(Seen.Runs, 2);
  EXPECT_EQ(null_platform::Log(), alone);
  null_platform::ClearLog();
  DrawViewModes();
  EXPECT_TRUE(null_platform::Log().empty());
}

TEST_F(ViewModesTest, TheDeviceTimesTheStepAndIsReadAFrameLaterWithoutWaiting) {
  ViewModes.BufferInset = true;
  VisibilityStep = RecordingStep;
  null_platform::SetElapsedTime(2500000);
  RunVisibilityStep(DeviceCullingView(false));
  EXPECT_EQ(LogContaining("CreateQuery(256)").size(), 1u);
  EXPECT_EQ(LogContaining(".Issue").size(), 2u);
  EXPECT_EQ(PassTime.Milliseconds, 0.0f);  // not read yet

  null_platform::SetPendingPolls(1);
  RunVisibilityStep(DeviceCullingView(false));  // the answer is read
  EXPECT_FLOAT_EQ(PassTime.Milliseconds, 2.5f);
  EXPECT_TRUE(PassTime.OnDevice);
  EXPECT_EQ(LogContaining(".Issue").size(), 4u);
  null_platform::SetElapsedTime(7000000);
  RunVisibilityStep(DeviceCullingView(false));  // still pending: this frame is not timed
  EXPECT_FLOAT_EQ(PassTime.Milliseconds, 2.5f);
  EXPECT_EQ(LogContaining(".Issue").size(), 4u);
  EXPECT_TRUE(LogContaining("GetData(8, 0x0)").size() == 2u);  // never flushed, never waited on
  EXPECT_EQ(Seen.Runs, 3);
  EXPECT_EQ(LogContaining("CreateQuery").size(), 1u);
}

TEST_F(ViewModesTest, WithoutADeviceTimerTheCounterTimesTheStep) {
  ViewModes.Help = true;
  VisibilityStep = RecordingStep;
  Seen.AdvanceSeconds = 0.003;
  null_platform::FailCall("CreateQuery", 1, D3DERR_NOTAVAILABLE);
  RunVisibilityStep(DeviceCullingView(false));
  EXPECT_NEAR(PassTime.Milliseconds, 3.0f, 1e-3f);
  EXPECT_FALSE(PassTime.OnDevice);
  Seen.AdvanceSeconds = 0.0125;
  RunVisibilityStep(DeviceCullingView(false));
  EXPECT_NEAR(PassTime.Milliseconds, 12.5f, 1e-3f);
  EXPECT_EQ(LogContaining("CreateQuery").size(), 1u);  // asked once per device
}

// A device with states away from their defaults, so that putting them back
// cannot pass by accident.
void SetCallerStates(IDirect3DTexture9* texture, IDirect3DVertexBuffer9* buffer) {
  const D3DXMATRIX world = Translation(3, 4, 5);
  Device->SetTransform(D3DTS_WORLD, &world);
  Device->SetTexture(0, texture);
  Device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
  Device->SetStreamSource(0, buffer, 0, 32);
  Device->SetRenderState(D3DRS_ZENABLE, TRUE);
  Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  Device->SetRenderState(D3DRS_LIGHTING, TRUE);
  Device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
  Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  Device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
}

TEST_F(ViewModesTest, TheFrustumAndTheInsetPutBackEveryStateTheyChange) {
  IDirect3DTexture9* target = nullptr;
  IDirect3DTexture9* other = nullptr;
  IDirect3DVertexBuffer9* buffer = nullptr;
  ASSERT_EQ(Device->CreateTexture(320, 240, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
                                  D3DPOOL_DEFAULT, &target, nullptr),
            S_OK);
  ASSERT_EQ(Device->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &other, nullptr),
            S_OK);
  ASSERT_EQ(Device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), S_OK);
  const int before = NullLiveObjectCount();
  SetCallerStates(other, buffer);
  const D3DXMATRIX view = Translation(0, -10, 0);
  const D3DXMATRIX projection = ProjectionFor(1024, 768);
  const struct {
    const char* what;
    std::function<void()> draw;
    std::string drawCall;
  } cases[] = {
      {"frustum", [&] { DrawFrustumLines(view, projection); }, "Device.DrawPrimitive(2, 0, 12)"},
      {"inset", [&] { DrawBufferInset(target, 1024, 768); }, "Device.DrawPrimitive(5, 0, 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const null_platform::DeviceState saved = DeviceState();
    null_platform::ClearLog();
    c.draw();
    const std::vector<std::string>& log = null_platform::Log();
    const int capture = null_platform::FindCall("StateBlock#1.Capture");
    const int draw = null_platform::FindCall(c.drawCall);
    const int apply = null_platform::FindCall("StateBlock#1.Apply");
    ASSERT_GE(capture, 0);
    EXPECT_LT(capture, draw);
    EXPECT_LT(draw, apply);
    EXPECT_EQ(apply + 1, static_cast<int>(log.size()));  // nothing set after the restore
    EXPECT_TRUE(SameState(DeviceState(), saved));
  }
  EXPECT_EQ(NullLiveObjectCount(), before + 2);  // one vertex buffer, one state block
  ReleaseViewModeResources();
  EXPECT_EQ(NullLiveObjectCount(), before);
  buffer->Release();
  other->Release();
  target->Release();
}

TEST_F(ViewModesTest, TheFrustumCornersAreWhereTheCameraLooks) {
  // At (0, 10, 0) looking along +z: the program's camera at its start.
  CameraPosition = {0.0f, 10.0f, 0.0f};
  CameraRotation = {0.0f, 0.0f, 0.0f};
  PresentParams.BackBufferWidth = 1024;
  PresentParams.BackBufferHeight = 768;
  ObjectList.clear();
  UpdateCamera(FrameSeconds(), KeyStateTable);
  UpdateCamera(FrameSeconds(), KeyStateTable);
  D3DXMATRIX view, projection;
  Device->GetTransform(D3DTS_VIEW, &view);
  Device->GetTransform(D3DTS_PROJECTION, &projection);
  D3DXVECTOR3 corners[8];
  ASSERT_TRUE(FrustumCorners(view, projection, corners));
  // The camera matrix scales by 1.25, so its view shrinks distances: near 1
  // and far 1000 in view space are 1.25 and 1250 in the scene. Half the
  // height is tan(pi/8) of the distance, half the width 4/3 of that.
  const float halfHeight = std::tan(0.3926991f);
  for (int c = 0; c < 8; ++c) {
    SCOPED_TRACE(c);
    const float distance = (c & 4) ? 1250.0f : 1.25f;
    const float x = ((c & 1) ? 1.0f : -1.0f) * distance * halfHeight * 4.0f / 3.0f;
    const float y = ((c & 2) ? 1.0f : -1.0f) * distance * halfHeight;
    EXPECT_NEAR(corners[c].x, x, 1e-3f * distance);
    EXPECT_NEAR(corners[c].y, 10.0f + y, 1e-3f * distance);
    EXPECT_NEAR(corners[c].z, distance, 1e-3f * distance);
  }
  const D3DXMATRIX singular{};
  EXPECT_FALSE(FrustumCorners(singular, projection, corners));
}

TEST_F(ViewModesTest, TheInsetSitsBottomRightOneTexelAPixelOrScaledDownToHalfTheScreen) {
  const struct {
    UINT width, height;
    InsetRect expected;
  } cases[] = {
      {1024, 768, {694, 518, 320, 240}},
      {640, 480, {310, 230, 320, 240}},  // exactly half: still one texel a pixel
      {400, 300, {190, 140, 200, 150}},
      {1280, 200, {1136.6667f, 90, 133.3333f, 100}},  // the height decides
      {0, 0, {-10, -10, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const InsetRect inset = InsetPlacement(c.width, c.height);
    EXPECT_NEAR(inset.Left, c.expected.Left, 1e-3f);
    EXPECT_NEAR(inset.Top, c.expected.Top, 1e-3f);
    EXPECT_NEAR(inset.Width, c.expected.Width, 1e-3f);
    EXPECT_NEAR(inset.Height, c.expected.Height, 1e-3f);
  }
}

// The inset's buffer and state block and the timer query block a reset: the
// reset releases them, and the next frame that needs them makes them anew.
TEST(ViewModeResources, AResetAndTheEndReleaseThem) {
  ForgetProgramState();
  MainWindow = OpenTestWindow(WindowClassName, WndProc);
  ASSERT_EQ(InitDevice(), S_OK);
  OverlayFont = new TextureFont("Verdana", 8, 0);
  ASSERT_EQ(OverlayFont->BuildAtlas(Device), S_OK) << FailureText();
  const auto drawModes = [] {
    Device->BeginScene();
    BeginPassTiming();
    EndPassTiming();
    DrawBufferInset(OcclusionTarget.Texture, 1024, 768);
    Device->EndScene();
  };
  drawModes();
  EXPECT_EQ(ResetDevice(), S_OK) << FailureText();
  null_platform::ClearLog();
  drawModes();
  EXPECT_EQ(LogContaining("CreateQuery(256)").size(), 1u);
  EXPECT_EQ(LogContaining("CreateVertexBuffer").size(), 1u);
  Cleanup();
  EXPECT_EQ(NullLiveObjectCount(), 0);
}

}  // namespace
