// The pose as one line: what FormatCameraPose writes, and that ParseCameraPose
// reads it back or refuses it whole.
#include <gtest/gtest.h>

#include "camera/camera_pose.h"

namespace {

TEST(CameraPose, WritesPositionYawAndPitchInThatOrder) {
  const struct {
    D3DXVECTOR3 position, rotation;
    const char* text;
  } cases[] = {
      {{0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, "0.000,10.000,0.000,0.0000,0.0000"},
      // rotation.x is the pitch, rotation.y the yaw; the roll is not written.
      {{-1.5f, 2.25f, 1234.5678f},
       {0.125f, -3.14159f, 9.0f},
       "-1.500,2.250,1234.568,-3.1416,0.1250"},
      {{1e-4f, -1e-4f, 0.0005f}, {0.00004f, 0.00006f, 0.0f}, "0.000,-0.000,0.001,0.0001,0.0000"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatCameraPose(c.position, c.rotation), c.text);
}

TEST(CameraPose, ReadsBackWhatItWritesWithinItsDigits) {
  // These values are exact in binary and fit the written decimals, so the comparisons can be
  // exact.
  const D3DXVECTOR3 position{-71.25f, 12.5f, 3.125f}, rotation{-0.5f, 2.75f, 0.0f};
  // The rotation starts at 1 so that the final check proves the roll is set to 0, not left alone.
  D3DXVECTOR3 readPosition{}, readRotation{1.0f, 1.0f, 1.0f};
  ASSERT_TRUE(ParseCameraPose(FormatCameraPose(position, rotation), &readPosition, &readRotation));
  EXPECT_EQ(readPosition.x, position.x);
  EXPECT_EQ(readPosition.y, position.y);
  EXPECT_EQ(readPosition.z, position.z);
  EXPECT_EQ(readRotation.x, rotation.x);
  EXPECT_EQ(readRotation.y, rotation.y);
  EXPECT_EQ(readRotation.z, 0.0f);
}

TEST(CameraPose, RefusesAnythingButFiveFiniteNumbersAndChangesNothing) {
  for (const char* text : {"", "1,2,3,4", "1,2,3,4,5,", "1,2,3,4,5,6", ",1,2,3,4", "1,2,,3,4",
                           "1,2,3,4,x", "1 ,2,3,4,5", " 1,2,3,4,5", "1,2,3,4,5 ", "+1,2,3,4,5",
                           "1;2;3;4;5", "1,2,3,4,inf", "1,2,3,nan,5", "1e39,2,3,4,5"}) {
    // The 7s reveal a partial write: "1,2,3,4,x" fails only at its last field, after four good
    // numbers. 1e39 is refused because it exceeds the largest float, about 3.4e38.
    D3DXVECTOR3 position{7.0f, 7.0f, 7.0f}, rotation{7.0f, 7.0f, 7.0f};
    EXPECT_FALSE(ParseCameraPose(text, &position, &rotation)) << '"' << text << '"';
    EXPECT_EQ(position.x, 7.0f) << text;
    EXPECT_EQ(rotation.y, 7.0f) << text;
  }
}

}  // namespace
