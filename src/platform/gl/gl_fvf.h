// The vertex layouts a flexible vertex format describes.
#pragma once

#include "gfx/d3d9.h"

namespace occgl {

// Byte offsets of the fields within one vertex; -1 where the vertex has none.
struct FvfLayout {
  bool pretransformed;  // D3DFVF_XYZRHW: x, y in target pixels, z depth, rhw
  int positionFloats;   // 3, or 4 when pretransformed
  int normal;
  int diffuse;
  int texCoord;  // the first set of two floats
  UINT size;
};

// False for formats the device does not draw: positions other than XYZ and
// XYZRHW, normals with XYZRHW, and texture coordinates other than two floats.
bool LayoutOf(DWORD fvf, FvfLayout* layout);

}  // namespace occgl
