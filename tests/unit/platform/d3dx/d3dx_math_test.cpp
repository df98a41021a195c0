// The matrix, vector and quaternion operations against values worked out by
// hand from their definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gfx/d3dx9.h"

namespace {

// Fills the matrix in reading order, so the literal looks like the matrix on paper. The list must
// hold at least sixteen values: the iterator is not checked against its end.
D3DXMATRIX Rows(std::initializer_list<float> values) {
  D3DXMATRIX m;
  auto value = values.begin();
  for (auto& row : m.m)
    for (float& entry : row) entry = *value++;
  return m;
}

D3DXMATRIX Identity() {
  D3DXMATRIX m;
  // The function returns the pointer it was given, so the dereference copies m out before it goes
  // out of scope.
  return *D3DXMatrixIdentity(&m);
}

// EXPECT rather than ASSERT lets one run report each wrong entry. Positions are printed from 1, as
// in the member names _11 to _44, and a tolerance of 0 demands equality.
void ExpectNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, float tolerance) {
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      EXPECT_NEAR(actual.m[row][column], expected.m[row][column], tolerance)
          << "row " << row + 1 << ", column " << column + 1;
}

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The rows of the upper 3x3 as vectors.
D3DXVECTOR3 Row(const D3DXMATRIX& m, int row) { return {m.m[row][0], m.m[row][1], m.m[row][2]}; }

// Takes the route through a quaternion, with scale 1 and null for centre and translation, so a
// wrong result can come from either D3DX function.
D3DXMATRIX RotationOf(float yaw, float pitch, float roll) {
  D3DXQUATERNION q;
  D3DXQuaternionRotationYawPitchRoll(&q, yaw, pitch, roll);
  D3DXMATRIX m;
  return *D3DXMatrixAffineTransformation(&m, 1.0f, nullptr, &q, nullptr);
}

// The elementary rotations for row vectors, left-handed.
D3DXMATRIX Rx(float a) {
  // A row vector picks out rows: (0, 1, 0) becomes (0, cos a, sin a), so a positive angle turns y
  // towards z.
  return Rows(
      {1, 0, 0, 0, 0, std::cos(a), std::sin(a), 0, 0, -std::sin(a), std::cos(a), 0, 0, 0, 0, 1});
}
D3DXMATRIX Ry(float a) {
  // Here z turns towards x: (0, 0, 1) becomes the third row, (sin a, 0, cos a).
  return Rows(
      {std::cos(a), 0, -std::sin(a), 0, 0, 1, 0, 0, std::sin(a), 0, std::cos(a), 0, 0, 0, 0, 1});
}
D3DXMATRIX Rz(float a) {
  // And x turns towards y: (1, 0, 0) becomes the first row, (cos a, sin a, 0).
  return Rows(
      {std::cos(a), std::sin(a), 0, 0, -std::sin(a), std::cos(a), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

// With row vectors a acts first and b second. The result has its own storage, so these products
// never depend on writing over an input.
D3DXMATRIX Product(const D3DXMATRIX& a, const D3DXMATRIX& b) {
  D3DXMATRIX m;
  return *D3DXMatrixMultiply(&m, &a, &b);
}

TEST(MatrixTranslation, IsTheIdentityWithTheOffsetInTheFourthRow) {
  const D3DXVECTOR3 offsets[] = {{0, 0, 0}, {5, 12, -7}, {-150.5f, 12, 149.25f}};
  for (const D3DXVECTOR3& t : offsets) {
    D3DXMATRIX m;
    EXPECT_EQ(D3DXMatrixTranslation(&m, t.x, t.y, t.z), &m);
    // The offsets are only stored, not calculated with, so no rounding is allowed for.
    ExpectNear(m, Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t.x, t.y, t.z, 1}), 0.0f);
  }
}

TEST(MatrixMultiply, AppliesTheLeftMatrixFirst) {
  // Rotate a quarter turn about y, then move by (10, 0, 0): (0, 0, 1) goes to (1, 0, 0), then (11,
  // 0, 0).
  D3DXMATRIX move;
  D3DXMatrixTranslation(&move, 10, 0, 0);
  // The angle is pi/2. In the other order the point would first move to (10, 0, 1) and then turn
  // to (1, 0, -10), so the expected (11, 0, 0) tells the two orders apart.
  const D3DXMATRIX m = Product(Ry(std::acos(0.0f)), move);
  D3DXVECTOR3 p{0, 0, 1};
  D3DXVec3TransformCoord(&p, &p, &m);
  ExpectNear(p, {11, 0, 0}, 1e-6f);
}

TEST(MatrixMultiply, MayWriteOverEitherInput) {
  const D3DXMATRIX a = Rows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  const D3DXMATRIX b = Rows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 1, 1, 1});
  // Each row is scaled by 2, 3, 4 and then gains its own fourth entry: the first gives 1*2+4,
  // 2*3+4, 3*4+4 and 4. Small whole numbers are exact in a float, hence the zero tolerance below.
  const D3DXMATRIX expected = Rows({6, 10, 16, 4, 18, 26, 36, 8, 30, 42, 56, 12, 42, 58, 76, 16});
  D3DXMATRIX left = a;
  D3DXMatrixMultiply(&left, &left, &b);
  ExpectNear(left, expected, 0.0f);
  D3DXMATRIX right = b;
  // Storing results too early would show here: with 6 already written over the 2 in b, the second
  // row would start with 5*6+8 = 38 instead of 18.
  D3DXMatrixMultiply(&right, &a, &right);
  ExpectNear(right, expected, 0.0f);
}

TEST(MatrixInverse, TimesTheMatrixGivesTheIdentity) {
  struct Case {
    float scale, yaw, pitch;
    D3DXVECTOR3 position;
  };
  // From the plain identity to pitches close to a quarter turn and yaws close to a half turn, with
  // scales above and below 1.
  const Case cases[] = {
      {1.0f, 0, 0, {0, 0, 0}},
      {1.25f, 0, 0, {0, 10, 0}},
      {1.25f, 0.51f, -0.3f, {3, 10, -7}},
      {1.25f, -2.9f, 1.4f, {-4.5f, 2, 6}},
      {0.5f, 3.1f, -1.5f, {1, -1, 1}},
  };
  for (const Case& c : cases) {
    D3DXQUATERNION q;
    D3DXQuaternionRotationYawPitchRoll(&q, c.yaw, c.pitch, 0);
    D3DXMATRIX m, inverse;
    D3DXMatrixAffineTransformation(&m, c.scale, nullptr, &q, &c.position);
    // The determinant pointer may be null. A failed inversion has to stop here, since the products
    // below read the inverse.
    ASSERT_EQ(D3DXMatrixInverse(&inverse, nullptr, &m), &inverse);
    // Within 1e-6 relative to the largest entry: single precision rounding.
    const float tolerance = 1e-6f * std::max({1.0f, std::fabs(c.position.x),
                                              std::fabs(c.position.y), std::fabs(c.position.z)});
    ExpectNear(Product(m, inverse), Identity(), tolerance);
    ExpectNear(Product(inverse, m), Identity(), tolerance);
  }
}

TEST(MatrixInverse, InvertsAProjectionAndReportsTheDeterminant) {
  // The fourth column is not (0, 0, 0, 1), so a shortcut for affine matrices would fail. The
  // determinant is 2*3 times that of the lower right block, 4*0 - 1*(-4) = 4, which gives 24.
  D3DXMATRIX m = Rows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 1, 0, 0, -4, 0});
  D3DXMATRIX inverse;
  float determinant = 0;
  ASSERT_NE(D3DXMatrixInverse(&inverse, &determinant, &m), nullptr);
  EXPECT_FLOAT_EQ(determinant, 24.0f);
  ExpectNear(inverse, Rows({0.5f, 0, 0, 0, 0, 1 / 3.0f, 0, 0, 0, 0, 0, -0.25f, 0, 0, 1, 1}), 1e-7f);
}

TEST(MatrixInverse, OfASingularMatrixIsNullAndLeavesTheOutputAlone) {
  const D3DXMATRIX singular[] = {
      Rows({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
      Rows({1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1}),  // two rows in proportion
  };
  for (const D3DXMATRIX& m : singular) {
    // The sevens show whether anything was stored. The determinant starts at 1, so reading 0
    // proves that it is written even when the inversion fails.
    D3DXMATRIX out = Rows({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7});
    float determinant = 1;
    EXPECT_EQ(D3DXMatrixInverse(&out, &determinant, &m), nullptr);
    EXPECT_EQ(determinant, 0.0f);
    ExpectNear(out, Rows({7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}), 0.0f);
  }
}

TEST(MatrixPerspectiveFovLH, HasTheRowsOfTheDefinition) {
  // The field of view passed below is pi/4, and the definition uses half of it. The cotangent
  // scales y, and x is divided by the aspect ratio as well.
  const float cotangent = 2.41421356f;  // cot(pi/8)
  const float aspects[] = {4.0f / 3.0f, 16.0f / 9.0f, 1.0f};
  for (float aspect : aspects) {
    D3DXMATRIX m;
    D3DXMatrixPerspectiveFovLH(&m, 0.7853982f, aspect, 1.0f, 1000.0f);
    // With planes at 1 and 1000, depth is scaled by far/(far-near) = 1000/999 and offset by minus
    // near times that. The 1 in the third row copies the view depth into w.
    ExpectNear(m,
               Rows({cotangent / aspect, 0, 0, 0, 0, cotangent, 0, 0, 0, 0, 1000.0f / 999.0f, 1, 0,
                     0, -1000.0f / 999.0f, 0}),
               1e-6f);
  }
}

TEST(MatrixPerspectiveFovLH, MapsTheNearAndFarPlanesToDepthZeroAndOne) {
  D3DXMATRIX m;
  D3DXMatrixPerspectiveFovLH(&m, 0.7853982f, 4.0f / 3.0f, 1.0f, 1000.0f);
  D3DXVECTOR3 nearPoint{0, 0, 1}, farPoint{0, 0, 1000};
  // TransformCoord divides by w, which is the view depth here: at 1 the sum is 1000/999 - 1000/999
  // = 0, and at 1000 it is 1000, divided by 1000.
  D3DXVec3TransformCoord(&nearPoint, &nearPoint, &m);
  D3DXVec3TransformCoord(&farPoint, &farPoint, &m);
  EXPECT_NEAR(nearPoint.z, 0.0f, 1e-6f);
  EXPECT_NEAR(farPoint.z, 1.0f, 1e-6f);
}

TEST(QuaternionRotationYawPitchRoll, GivesTheElementaryRotationsOneAngleAtATime) {
  const float angles[] = {0.3f, -1.2f, 2.5f};
  for (float a : angles) {
    ExpectNear(RotationOf(a, 0, 0), Ry(a), 1e-6f);
    ExpectNear(RotationOf(0, a, 0), Rx(a), 1e-6f);
    ExpectNear(RotationOf(0, 0, a), Rz(a), 1e-6f);
  }
}

TEST(QuaternionRotationYawPitchRoll, TurnsByRollThenPitchThenYaw) {
  const float yaw = 0.7f, pitch = -0.4f, roll = 1.1f;
  // The leftmost factor acts first, so roll stands on the left although yaw is the first argument.
  ExpectNear(RotationOf(yaw, pitch, roll), Product(Product(Rz(roll), Rx(pitch)), Ry(yaw)), 1e-6f);
  D3DXQUATERNION q;
  D3DXQuaternionRotationYawPitchRoll(&q, yaw, pitch, roll);
  // A quaternion of another length would scale the rotated points too.
  EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-6f);
}

TEST(QuaternionRotationYawPitchRoll, GivesTheCameraAxes) {
  const float angles[][2] = {{0, 0}, {0.51f, 0}, {0, 0.51f}, {-1.3f, 0.4f}, {2.8f, -1.1f}};
  for (const auto& [y, p] : angles) {
    // The rows are where the x, y and z axes go. At yaw 0 and pitch 0.51 the third is (0, -sin
    // 0.51, cos 0.51), so a positive pitch tips the forward axis down.
    const D3DXMATRIX m = RotationOf(y, p, 0);
    ExpectNear(Row(m, 0), {std::cos(y), 0, -std::sin(y)}, 1e-6f);
    ExpectNear(Row(m, 1), {std::sin(p) * std::sin(y), std::cos(p), std::sin(p) * std::cos(y)},
               1e-6f);
    ExpectNear(Row(m, 2), {std::cos(p) * std::sin(y), -std::sin(p), std::cos(p) * std::cos(y)},
               1e-6f);
  }
}

TEST(MatrixAffineTransformation, ScalesThenRotatesThenTranslates) {
  const float yaw = 0.9f, pitch = 0.2f;
  D3DXQUATERNION q;
  D3DXQuaternionRotationYawPitchRoll(&q, yaw, pitch, 0);
  const D3DXVECTOR3 position{0, 10, 0};
  D3DXMATRIX m;
  D3DXMatrixAffineTransformation(&m, 1.25f, nullptr, &q, &position);
  D3DXMATRIX scale = Identity();
  // _44 stays 1, so that w is not scaled.
  scale._11 = scale._22 = scale._33 = 1.25f;
  D3DXMATRIX move;
  D3DXMatrixTranslation(&move, 0, 10, 0);
  // The offset must stay unscaled: moving before scaling would put 12.5 in the fourth row instead
  // of 10.
  ExpectNear(m, Product(Product(scale, RotationOf(yaw, pitch, 0)), move), 1e-6f);
}

TEST(MatrixAffineTransformation, RotatesAboutTheCentre) {
  D3DXQUATERNION q;
  D3DXQuaternionRotationYawPitchRoll(&q, std::acos(0.0f), 0, 0);  // a quarter turn about y
  const D3DXVECTOR3 centre{1, 0, 0}, translation{0, 5, 0};
  D3DXMATRIX m;
  // Only the offset from the centre turns: for (1, 0, 1) it is (0, 0, 1), which becomes (1, 0, 0).
  // Adding the centre and the translation gives (2, 5, 0), while the centre itself just moves up
  // by 5.
  D3DXMatrixAffineTransformation(&m, 1.0f, &centre, &q, &translation);
  D3DXVECTOR3 onCentre = centre, beside{1, 0, 1};
  D3DXVec3TransformCoord(&onCentre, &onCentre, &m);
  D3DXVec3TransformCoord(&beside, &beside, &m);
  ExpectNear(onCentre, {1, 5, 0}, 1e-6f);
  ExpectNear(beside, {2, 5, 0}, 1e-6f);
}

TEST(Vec3Transform, NormalIgnoresTheTranslationAndCoordAppliesIt) {
  // For (1, 2, 3) the upper rows give (3, 4, -1), and the fourth row adds (10, 20, 30) for a
  // point. Its w is 1, so the division changes nothing.
  const D3DXMATRIX m = Rows({0, 0, -1, 0, 0, 2, 0, 0, 1, 0, 0, 0, 10, 20, 30, 1});
  const D3DXVECTOR3 v{1, 2, 3};
  D3DXVECTOR3 normal, coord;
  D3DXVec3TransformNormal(&normal, &v, &m);
  D3DXVec3TransformCoord(&coord, &v, &m);
  ExpectNear(normal, {3, 4, -1}, 0.0f);
  ExpectNear(coord, {13, 24, 29}, 0.0f);
}

}  // namespace
