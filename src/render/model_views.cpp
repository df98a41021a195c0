/*
 * Builds view and orthographic projection matrices for row vectors, as Direct3D's fixed pipeline
 * multiplies them.
 */
#include "render/model_views.h"

D3DXMATRIX ViewFrom(D3DXVECTOR3 right, D3DXVECTOR3 up, D3DXVECTOR3 forward, D3DXVECTOR3 eye) {
  const auto dot = [](D3DXVECTOR3 a, D3DXVECTOR3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  D3DXMATRIX view{};
  const D3DXVECTOR3 axes[3] = {right, up, forward};
  for (int c = 0; c < 3; ++c) {
    view.m[0][c] = (&axes[c].x)[0];
    view.m[1][c] = (&axes[c].x)[1];
    view.m[2][c] = (&axes[c].x)[2];
    // Moves the eye to the origin: the dot products are its coordinates along the three axes.
    view.m[3][c] = -dot(axes[c], eye);
  }
  view.m[3][3] = 1.0f;
  return view;
}

D3DXMATRIX OrthoOnto(float left, float right, float bottom, float top, float near, float far) {
  D3DXMATRIX projection{};
  projection.m[0][0] = 2.0f / (right - left);
  projection.m[1][1] = 2.0f / (top - bottom);
  projection.m[2][2] = 1.0f / (far - near);
  projection.m[3][0] = (left + right) / (left - right);
  projection.m[3][1] = (top + bottom) / (bottom - top);
  // Depth near maps to 0 and far to 1, so the two must differ.
  projection.m[3][2] = near / (near - far);
  projection.m[3][3] = 1.0f;
  return projection;
}
