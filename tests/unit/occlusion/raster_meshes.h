// What the rasteriser's tests build their triangles from: meshes of
// separate triangles, and the transforms they are drawn under.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/d3dx9.h"

namespace raster_tests {

inline D3DXMATRIX Identity() {
  D3DXMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

// A camera at the origin looking along +z, near plane 1, 90 degrees wide.
inline D3DXMATRIX Perspective(int width, int height) {
  D3DXMATRIX m{};
  const float n = 1.0f, f = 100.0f;
  m._11 = float(height) / float(width);
  m._22 = 1.0f;
  m._33 = f / (f - n);
  m._34 = 1.0f;
  m._43 = -n * f / (f - n);
  return m;
}

struct Mesh {
  std::vector<D3DXVECTOR3> positions;
  std::vector<uint32_t> indices;
  void Add(D3DXVECTOR3 a, D3DXVECTOR3 b, D3DXVECTOR3 c) {
    for (const D3DXVECTOR3& p : {a, b, c}) {
      indices.push_back(uint32_t(positions.size()));
      positions.push_back(p);
    }
  }
};

}  // namespace raster_tests
