// How many levels a full mip chain has.
#pragma once

#include <algorithm>

#include "gfx/d3d9.h"

// The levels of a full mip chain of a width x height top level: each level
// halves both sides (rounding down, at least 1) down to 1 x 1, so a 256 x 64
// texture has 9 and a 1 x 1 texture 1. Textures made with 0 levels get this
// many; files and callers asking for more are refused.
constexpr UINT FullChainLength(UINT width, UINT height) {
  UINT levels = 1;
  for (UINT size = std::max(width, height); size > 1; size /= 2) ++levels;
  return levels;
}
