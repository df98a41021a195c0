// Where a locked rectangle starts in top-down rows of pixels.
#pragma once

#include <cstddef>

#include "gfx/d3d9.h"

namespace occgl {

// False when the rectangle (null: the whole image) is empty or leaves the
// width x height image; otherwise the byte offset of its top-left pixel.
inline bool LockOffset(const RECT* rect, UINT width, UINT height, UINT bytesPerPixel,
                       size_t* offset) {
  const RECT area =
      rect ? *rect : RECT{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
  if (area.left < 0 || area.top < 0 || area.left >= area.right || area.top >= area.bottom ||
      area.right > static_cast<int32_t>(width) || area.bottom > static_cast<int32_t>(height)) {
    return false;
  }
  *offset = (size_t(area.top) * width + size_t(area.left)) * bytesPerPixel;
  return true;
}

}  // namespace occgl
