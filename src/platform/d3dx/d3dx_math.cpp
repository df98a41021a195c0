// Vector, quaternion and matrix operations in single precision, row vectors
// times row-major matrices, left-handed.
#include <cmath>

#include "gfx/d3dx9.h"

namespace {

D3DXMATRIX Zero() {
  D3DXMATRIX m;
  for (auto& row : m.m)
    for (float& value : row) value = 0.0f;
  return m;
}

// The rotation of a unit quaternion as a matrix for row vectors.
D3DXMATRIX RotationFromQuaternion(const D3DXQUATERNION& q) {
  D3DXMATRIX r;
  D3DXMatrixIdentity(&r);
  // Expects unit length and does not normalise. A quarter turn about y, with y and w both about
  // 0.707, gives _13 = -1 and _31 = 1, the same as D3DXMatrixRotationY for that angle.
  r._11 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
  r._12 = 2.0f * (q.x * q.y + q.z * q.w);
  r._13 = 2.0f * (q.x * q.z - q.y * q.w);
  r._21 = 2.0f * (q.x * q.y - q.z * q.w);
  r._22 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  r._23 = 2.0f * (q.y * q.z + q.x * q.w);
  r._31 = 2.0f * (q.x * q.z + q.y * q.w);
  r._32 = 2.0f * (q.y * q.z - q.x * q.w);
  r._33 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  return r;
}

// The 2x2 minors of rows (r0, r1), indexed by the column pairs 01 02 03 12 13 23.
struct PairMinors {
  float c01, c02, c03, c12, c13, c23;
};

// Each minor is a[i]·b[j] − a[j]·b[i] with i < j, so exchanging the two rows would flip every
// sign.
PairMinors Minors(const float* a, const float* b) {
  return {a[0] * b[1] - a[1] * b[0], a[0] * b[2] - a[2] * b[0], a[0] * b[3] - a[3] * b[0],
          a[1] * b[2] - a[2] * b[1], a[1] * b[3] - a[3] * b[1], a[2] * b[3] - a[3] * b[2]};
}

}  // namespace

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
  *out = Zero();
  out->_11 = out->_22 = out->_33 = out->_44 = 1.0f;
  return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
  D3DXMatrixIdentity(out);
  out->_41 = x;
  out->_42 = y;
  out->_43 = z;
  return out;
}

// A positive angle turns +z towards +x: at a quarter turn the row vector (0, 0, 1) becomes (1, 0,
// 0).
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle) {
  D3DXMatrixIdentity(out);
  const float c = std::cos(angle), s = std::sin(angle);
  out->_11 = c;
  out->_13 = -s;
  out->_31 = s;
  out->_33 = c;
  return out;
}

// With row vectors, a acts first and b second. The product is gathered in a local, so out may be
// the same matrix as a or b.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  D3DXMATRIX product;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      product.m[row][column] = a->m[row][0] * b->m[0][column] + a->m[row][1] * b->m[1][column] +
                               a->m[row][2] * b->m[2][column] + a->m[row][3] * b->m[3][column];
  *out = product;
  return out;
}

// The adjugate divided by the determinant, both from the 2x2 minors of the
// upper and the lower two rows (Laplace expansion).
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m) {
  const float* r0 = m->m[0];
  const float* r1 = m->m[1];
  const float* r2 = m->m[2];
  const float* r3 = m->m[3];
  const PairMinors s = Minors(r0, r1);
  const PairMinors c = Minors(r2, r3);
  const float det =
      s.c01 * c.c23 - s.c02 * c.c13 + s.c03 * c.c12 + s.c12 * c.c03 - s.c13 * c.c02 + s.c23 * c.c01;
  // Written before the test, so the caller gets the determinant even when no inverse is returned.
  if (determinant) *determinant = det;
  // A null return leaves out untouched. Only a determinant of exactly zero, or one that is not
  // finite, is refused.
  if (det == 0.0f || !std::isfinite(det)) return nullptr;
  const float k = 1.0f / det;
  D3DXMATRIX inv;
  // Scaling by 2 in x, y and z shows the pattern: s.c01 is 4, c.c23 is 2, det is 8, and _11
  // becomes 2 · 2 / 8 = 0.5. The elements go to a local because r0 to r3 still point into m, which
  // may be the same matrix as out.
  inv._11 = (r1[1] * c.c23 - r1[2] * c.c13 + r1[3] * c.c12) * k;
  inv._12 = (-r0[1] * c.c23 + r0[2] * c.c13 - r0[3] * c.c12) * k;
  inv._13 = (r3[1] * s.c23 - r3[2] * s.c13 + r3[3] * s.c12) * k;
  inv._14 = (-r2[1] * s.c23 + r2[2] * s.c13 - r2[3] * s.c12) * k;
  inv._21 = (-r1[0] * c.c23 + r1[2] * c.c03 - r1[3] * c.c02) * k;
  inv._22 = (r0[0] * c.c23 - r0[2] * c.c03 + r0[3] * c.c02) * k;
  inv._23 = (-r3[0] * s.c23 + r3[2] * s.c03 - r3[3] * s.c02) * k;
  inv._24 = (r2[0] * s.c23 - r2[2] * s.c03 + r2[3] * s.c02) * k;
  inv._31 = (r1[0] * c.c13 - r1[1] * c.c03 + r1[3] * c.c01) * k;
  inv._32 = (-r0[0] * c.c13 + r0[1] * c.c03 - r0[3] * c.c01) * k;
  inv._33 = (r3[0] * s.c13 - r3[1] * s.c03 + r3[3] * s.c01) * k;
  inv._34 = (-r2[0] * s.c13 + r2[1] * s.c03 - r2[3] * s.c01) * k;
  inv._41 = (-r1[0] * c.c12 + r1[1] * c.c02 - r1[2] * c.c01) * k;
  inv._42 = (r0[0] * c.c12 - r0[1] * c.c02 + r0[2] * c.c01) * k;
  inv._43 = (-r3[0] * s.c12 + r3[1] * s.c02 - r3[2] * s.c01) * k;
  inv._44 = (r2[0] * s.c12 - r2[1] * s.c02 + r2[2] * s.c01) * k;
  *out = inv;
  return out;
}

// A point p goes to ((s·p − centre)·R + centre) + translation.
D3DXMATRIX* D3DXMatrixAffineTransformation(D3DXMATRIX* out, float scaling,
                                           const D3DXVECTOR3* rotationCenter,
                                           const D3DXQUATERNION* rotation,
                                           const D3DXVECTOR3* translation) {
  D3DXMATRIX m;
  // A null rotation, centre or translation simply leaves that part out.
  if (rotation) {
    m = RotationFromQuaternion(*rotation);
  } else {
    D3DXMatrixIdentity(&m);
  }
  if (rotationCenter) {
    const D3DXVECTOR3 c = *rotationCenter;
    // The fourth row becomes centre − centre·R, which holds the centre still under the rotation.
    // For a half turn about y around (1, 0, 0), _41 is 1 − (−1) = 2, so x = 1 goes to −1 + 2 = 1.
    m._41 = c.x - (c.x * m._11 + c.y * m._21 + c.z * m._31);
    m._42 = c.y - (c.x * m._12 + c.y * m._22 + c.z * m._32);
    m._43 = c.z - (c.x * m._13 + c.y * m._23 + c.z * m._33);
  }
  // Scaling comes after the centre's row is worked out and leaves that row alone, because the
  // centre is not scaled. With scaling 3 in the same half turn, x = 1 goes to −3 + 2 = −1, which
  // is (3 − 1)·(−1) + 1.
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) m.m[row][column] *= scaling;
  if (translation) {
    m._41 += translation->x;
    m._42 += translation->y;
    m._43 += translation->z;
  }
  *out = m;
  return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zn,
                                       float zf) {
  // A field of view of 90 degrees gives yScale 1, and an aspect of 2 then gives xScale 0.5.
  const float yScale = 1.0f / std::tan(fovY / 2.0f);
  const float xScale = yScale / aspect;
  *out = Zero();
  out->_11 = xScale;
  out->_22 = yScale;
  // Depth runs from 0 at zn to 1 at zf once divided by w, which _34 sets to the view-space z. With
  // zn = 1 and zf = 101, _33 is 1.01 and _43 is −1.01: z = 1 gives 0, and z = 101 gives 101 / 101
  // = 1. The two planes must differ.
  out->_33 = zf / (zf - zn);
  out->_34 = 1.0f;
  out->_43 = -zn * zf / (zf - zn);
  return out;
}

// The product q(yaw about y) · q(pitch about x) · q(roll about z), so that
// roll acts first, written out.
D3DXQUATERNION* D3DXQuaternionRotationYawPitchRoll(D3DXQUATERNION* out, float yaw, float pitch,
                                                   float roll) {
  // Quaternions take half angles. With pitch alone the terms reduce to x = sp and w = cp. The
  // result has unit length up to rounding, as RotationFromQuaternion expects.
  const float sy = std::sin(yaw / 2.0f), cy = std::cos(yaw / 2.0f);
  const float sp = std::sin(pitch / 2.0f), cp = std::cos(pitch / 2.0f);
  const float sr = std::sin(roll / 2.0f), cr = std::cos(roll / 2.0f);
  out->x = cy * sp * cr + sy * cp * sr;
  out->y = sy * cp * cr - cy * sp * sr;
  out->z = cy * cp * sr - sy * sp * cr;
  out->w = cy * cp * cr + sy * sp * sr;
  return out;
}

// The fourth row is left out, so a translation in m has no effect on a direction. The result is
// not brought back to unit length. Because v is copied first, out may point to it.
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  const D3DXVECTOR3 in = *v;
  out->x = in.x * m->_11 + in.y * m->_21 + in.z * m->_31;
  out->y = in.x * m->_12 + in.y * m->_22 + in.z * m->_32;
  out->z = in.x * m->_13 + in.y * m->_23 + in.z * m->_33;
  return out;
}

// (v, 1) times m, divided by the resulting w.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m) {
  const D3DXVECTOR3 in = *v;
  // Stays 1 for matrices whose last column is 0, 0, 0, 1; with D3DXMatrixPerspectiveFovLH's it is
  // the view-space z, and dividing by it gives the perspective.
  const float w = in.x * m->_14 + in.y * m->_24 + in.z * m->_34 + m->_44;
  out->x = (in.x * m->_11 + in.y * m->_21 + in.z * m->_31 + m->_41) / w;
  out->y = (in.x * m->_12 + in.y * m->_22 + in.z * m->_32 + m->_42) / w;
  out->z = (in.x * m->_13 + in.y * m->_23 + in.z * m->_33 + m->_43) / w;
  return out;
}
