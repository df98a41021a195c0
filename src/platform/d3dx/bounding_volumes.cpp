// The bounding sphere and box of a run of vertex positions.
#include <algorithm>
#include <cmath>

#include "gfx/d3dx9.h"

namespace {

// The stride counts bytes, so the step is taken on a byte pointer; widening it to size_t first
// keeps the product from wrapping at 32 bits in a 64-bit build.
const D3DXVECTOR3& PositionAt(const D3DXVECTOR3* first, DWORD stride, DWORD i) {
  return *reinterpret_cast<const D3DXVECTOR3*>(reinterpret_cast<const uint8_t*>(first) +
                                               size_t{stride} * i);
}

}  // namespace

// The centre is the mean of the positions and the radius the distance to the farthest. The sphere
// is therefore not the smallest in general: x positions 0, 0 and 3 give centre 1 and radius 2,
// though 1.5 would do.
HRESULT D3DXComputeBoundingSphere(const D3DXVECTOR3* firstPosition, DWORD numVertices, DWORD stride,
                                  D3DXVECTOR3* center, float* radius) {
  if (!firstPosition || numVertices == 0 || !center || !radius) return D3DERR_INVALIDCALL;
  // Summed in double, so that a long run of vertices does not lose the small terms to rounding.
  double sum[3] = {0.0, 0.0, 0.0};
  for (DWORD i = 0; i < numVertices; ++i) {
    const D3DXVECTOR3& p = PositionAt(firstPosition, stride, i);
    sum[0] += p.x;
    sum[1] += p.y;
    sum[2] += p.z;
  }
  const D3DXVECTOR3 mean{static_cast<float>(sum[0] / numVertices),
                         static_cast<float>(sum[1] / numVertices),
                         static_cast<float>(sum[2] / numVertices)};
  float largest = 0.0f;
  for (DWORD i = 0; i < numVertices; ++i) {
    const D3DXVECTOR3& p = PositionAt(firstPosition, stride, i);
    const float dx = p.x - mean.x, dy = p.y - mean.y, dz = p.z - mean.z;
    largest = std::max(largest, std::sqrt(dx * dx + dy * dy + dz * dz));
  }
  *center = mean;
  *radius = largest;
  return S_OK;
}

HRESULT D3DXComputeBoundingBox(const D3DXVECTOR3* firstPosition, DWORD numVertices, DWORD stride,
                               D3DXVECTOR3* min, D3DXVECTOR3* max) {
  if (!firstPosition || numVertices == 0 || !min || !max) return D3DERR_INVALIDCALL;
  // Starting from the first position, not from zero, keeps the origin out of the box: x positions
  // 5 and 7 give 5 to 7. The loop can then begin at the second vertex.
  D3DXVECTOR3 low = *firstPosition, high = *firstPosition;
  for (DWORD i = 1; i < numVertices; ++i) {
    const D3DXVECTOR3& p = PositionAt(firstPosition, stride, i);
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }
  *min = low;
  *max = high;
  return S_OK;
}
