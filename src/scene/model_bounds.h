// The extent of a loaded model, read from its mesh's vertex buffer, in the
// model's own coordinates.
#pragma once

#include "gfx/d3dx9.h"

class MeshModel;

// E_FAIL when the model has no mesh or its vertices cannot be read.
HRESULT ModelBoundingSphere(MeshModel* model, D3DXVECTOR3* centre, float* radius);
HRESULT ModelBoundingBox(MeshModel* model, D3DXVECTOR3* low, D3DXVECTOR3* high);
