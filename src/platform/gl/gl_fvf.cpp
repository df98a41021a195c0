/*
 * Turns a vertex format code into byte offsets by walking the fields in Direct3D's fixed order,
 * adding up sizes as it goes.
 */
#include "platform/gl/gl_fvf.h"

namespace occgl {
namespace {
constexpr DWORD PositionMask = 0x400E;
constexpr DWORD PointSize = 0x020;
constexpr DWORD TexCoordSizeBits = 0xFFFF0000;  // two floats per set when zero
constexpr DWORD KnownBits = PositionMask | D3DFVF_NORMAL | PointSize | D3DFVF_DIFFUSE |
                            D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK;
}  // namespace

bool LayoutOf(DWORD fvf, FvfLayout* layout) {
  const DWORD position = fvf & PositionMask;
  if (position != D3DFVF_XYZ && position != D3DFVF_XYZRHW) return false;
  // Unknown bits are refused, since a field not counted would shift all that follow.
  if ((fvf & ~KnownBits) != 0 || (fvf & TexCoordSizeBits) != 0) return false;
  // Position, normal, diffuse and one texture set give normal 12, diffuse 24, texCoord 28 and size
  // 36.
  FvfLayout result{position == D3DFVF_XYZRHW, position == D3DFVF_XYZRHW ? 4 : 3, -1, -1, -1, 0};
  if (result.pretransformed && (fvf & D3DFVF_NORMAL)) return false;
  int offset = result.positionFloats * 4;
  if (fvf & D3DFVF_NORMAL) {
    result.normal = offset;
    offset += 12;
  }
  // Point size and specular take up room but get no offset.
  if (fvf & PointSize) offset += 4;
  if (fvf & D3DFVF_DIFFUSE) {
    result.diffuse = offset;
    offset += 4;
  }
  if (fvf & D3DFVF_SPECULAR) offset += 4;
  const DWORD texCoordSets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  if (texCoordSets > 0) result.texCoord = offset;
  offset += static_cast<int>(texCoordSets) * 8;
  result.size = static_cast<UINT>(offset);
  *layout = result;
  return true;
}

}  // namespace occgl
