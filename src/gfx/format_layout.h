// How the texels of a colour format lie in memory: plain formats a texel at
// a time, the DXT formats in blocks of 4x4 texels.
#pragma once

#include <algorithm>

#include "gfx/d3d9.h"

struct FormatLayout {
  UINT blockSize;   // texels a block is wide and high: 1, or 4 for DXT
  UINT blockBytes;  // bytes of one block (of one texel for plain formats); 0: not a colour format
};

constexpr FormatLayout LayoutOf(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      return {1, 4};
    case D3DFMT_R8G8B8:
      return {1, 3};
    case D3DFMT_R5G6B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
      return {1, 2};
    case D3DFMT_DXT1:
      return {4, 8};
    case D3DFMT_DXT3:
    case D3DFMT_DXT5:
      return {4, 16};
    default:
      return {1, 0};
  }
}

constexpr bool IsCompressed(D3DFORMAT format) { return LayoutOf(format).blockSize > 1; }

// The bytes of one row of blocks (of texels) of a level `width` texels wide.
constexpr UINT RowBytes(D3DFORMAT format, UINT width) {
  const FormatLayout layout = LayoutOf(format);
  return std::max(1u, (width + layout.blockSize - 1) / layout.blockSize) * layout.blockBytes;
}

// The rows of blocks (of texels) of a level `height` texels high.
constexpr UINT RowCount(D3DFORMAT format, UINT height) {
  const UINT block = LayoutOf(format).blockSize;
  return std::max(1u, (height + block - 1) / block);
}
