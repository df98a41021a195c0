// Cameras for pictures of one model, as the impostor's atlas and the
// measuring of its levels take them: a view from a basis and an eye, and an
// orthographic box onto the picture.
#pragma once

#include "gfx/d3dx9.h"

// A camera with axes right, up and forward (a left-handed basis) at eye.
D3DXMATRIX ViewFrom(D3DXVECTOR3 right, D3DXVECTOR3 up, D3DXVECTOR3 forward, D3DXVECTOR3 eye);
// The box left..right, bottom..top, near..far of view space onto the picture.
D3DXMATRIX OrthoOnto(float left, float right, float bottom, float top, float near, float far);
