// The keyboard camera: speeds, key precedence, the first frame, transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "camera/camera.h"
#include "render/frame_timer.h"
#include "scene/scene.h"
#include "test_device.h"

namespace {

// Each test starts from a fixed pose, a zeroed CameraMatrix and 300 frames per second, so the
// expected steps are constants. After such a reset the first Frame turns the camera but does not
// slide it, which is why tests that measure movement run an empty Frame first.
class Camera : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenTestDevice();
    ResetCamera();
  }
  static void ResetCamera() {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    CameraPosition = {0.0f, 10.0f, 0.0f};
    CameraRotation = {0.0f, 0.0f, 0.0f};
    CameraMatrix = {};
    CurrentFps = 300.0f;
  }
  void TearDown() override {
    std::memset(KeyStateTable, 0, sizeof KeyStateTable);
    ObjectList.clear();
    CloseTestDevice();
  }
  void Frame(const std::string& keys) {
    // The cast keeps a char above 127 from becoming a negative index where char is signed.
    for (char key : keys) KeyStateTable[static_cast<unsigned char>(key)] = 1;
    UpdateCamera(FrameSeconds(), KeyStateTable);
    // Keys are released after the update, so each Frame call holds only the keys it names.
    for (char key : keys) KeyStateTable[static_cast<unsigned char>(key)] = 0;
  }
};

TEST_F(Camera, FirstFrameTurnsButDoesNotMove) {
  Frame("WJ");
  EXPECT_EQ(CameraPosition.x, 0.0f);
  EXPECT_EQ(CameraPosition.y, 10.0f);
  EXPECT_EQ(CameraPosition.z, 0.0f);
  EXPECT_FLOAT_EQ(CameraRotation.y, -0.51f / 300.0f);
}

// Four steps of 0.0625 make the quarter unit; each is measured from the position just before it,
// so an uneven step cannot hide in the sum.
TEST_F(Camera, SlidesAQuarterOfAUnitEveryFourFramesAt300Fps) {
  Frame("");
  for (int i = 0; i < 4; ++i) {
    const float before = CameraPosition.z;
    Frame("W");
    EXPECT_NEAR(CameraPosition.z - before, 0.0625f, 1e-6f);
  }
  EXPECT_EQ(CameraPosition.x, 0.0f);
  EXPECT_EQ(CameraPosition.y, 10.0f);
  const float x = CameraPosition.x;
  Frame("D");
  EXPECT_NEAR(CameraPosition.x - x, 0.0625f, 1e-6f);
  EXPECT_NEAR(CameraPosition.y, 10.0f, 1e-6f);
}

TEST_F(Camera, TheFirstKeyOfEachPairWins) {
  struct Case {
    const char* keys;
    float dx, dz, dPitch, dYaw;
  };
  const float slide = 0.0625f, turn = 0.51f / 300.0f;
  // The pairs show which key wins, and the single-key rows show that the losing key works alone. D
  // alone is covered by the sliding test above.
  const Case cases[] = {
      {"WS", 0, slide, 0, 0}, {"S", 0, -slide, 0, 0}, {"AD", -slide, 0, 0, 0},
      {"JL", 0, 0, 0, -turn}, {"L", 0, 0, 0, turn},   {"KI", 0, 0, turn, 0},
      {"I", 0, 0, -turn, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetCamera();
    Frame("");
    const D3DXVECTOR3 position = CameraPosition, rotation = CameraRotation;
    Frame(c.keys);
    EXPECT_NEAR(CameraPosition.x - position.x, c.dx, 1e-6f);
    EXPECT_NEAR(CameraPosition.z - position.z, c.dz, 1e-6f);
    EXPECT_NEAR(CameraRotation.x - rotation.x, c.dPitch, 1e-7f);
    EXPECT_NEAR(CameraRotation.y - rotation.y, c.dYaw, 1e-7f);
    EXPECT_EQ(CameraRotation.z, 0.0f);
  }
}

// E and Q along the world's y axis, however the camera is turned and
// tilted; E wins when both are held, Shift makes them faster.
TEST_F(Camera, EAndQRiseAndSinkStraightUpAndDown) {
  const float slide = 0.0625f;
  const struct {
    const char* keys;
    float pitch, yaw, dy;
  } cases[] = {{"E", 0, 0, slide},
               {"Q", 0.5f, 1.0f, -slide},
               {"EQ", -0.7f, 2.0f, slide},
               {"E\x10", 1.2f, -0.3f, slide * FastFactor}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ResetCamera();
    // Set after ResetCamera, which would zero it again.
    CameraRotation = {c.pitch, c.yaw, 0.0f};
    Frame("");
    Frame(c.keys);
    EXPECT_NEAR(CameraPosition.y - 10.0f, c.dy, 1e-6f);
    EXPECT_NEAR(CameraPosition.x, 0.0f, 1e-6f);
    EXPECT_NEAR(CameraPosition.z, 0.0f, 1e-6f);
  }
}

TEST_F(Camera, SlidingForwardWhileLookingDownDescends) {
  // Positive pitch looks down, the direction K turns.
  CameraRotation.x = 0.5f;
  Frame("");
  const float y = CameraPosition.y;
  Frame("W");
  EXPECT_LT(CameraPosition.y, y);
}

TEST_F(Camera, ProjectionFollowsTheBackBufferAspect) {
  // The cotangent of half a 45 degree vertical field of view, about 2.4142. At 1024 by 768 the
  // aspect is 1.3333, so _11 is about 1.8107.
  const float cot = 1.0f / std::tan(0.7853982f / 2.0f);
  const struct { UINT width, height; } sizes[] = {{1024, 768}, {1920, 1080}};
  for (const auto& size : sizes) {
    const D3DXMATRIX p = ProjectionFor(size.width, size.height);
    const float aspect = static_cast<float>(size.width) / static_cast<float>(size.height);
    EXPECT_NEAR(p._11, cot / aspect, 1e-5f);
    EXPECT_NEAR(p._22, cot, 1e-5f);
    // With the near plane at 1 and the far plane at 1000, _33 and _43 map z = 1 to depth 0 and z =
    // 1000 to depth 1.
    EXPECT_NEAR(p._33, 1000.0f / 999.0f, 1e-6f);
    EXPECT_EQ(p._34, 1.0f);
    EXPECT_NEAR(p._43, -1000.0f / 999.0f, 1e-6f);
    EXPECT_EQ(p._44, 0.0f);
  }
}

TEST_F(Camera, AZeroSizedBackBufferGivesAFiniteProjection) {
  // Dividing width by height unguarded fails differently in each case: height 0 gives infinity,
  // width 0 gives an aspect of 0 that _11 then divides by, and 0 by 0 gives NaN.
  for (const auto& [width, height] : {std::pair<UINT, UINT>{1024, 0}, {0, 768}, {0, 0}}) {
    PresentParams.BackBufferWidth = width;
    PresentParams.BackBufferHeight = height;
    Frame("W");
    D3DMATRIX projection{};
    Device->GetTransform(D3DTS_PROJECTION, &projection);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite((&projection._11)[i]));
  }
}

}  // namespace
