// The pixels of one surface or texture level, in CPU memory, rows top-down,
// with the lock rules of Direct3D 9.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/d3d9.h"

namespace null_platform {

// 0 for a format the recording device does not keep.
UINT BytesPerPixel(D3DFORMAT format);

class Image {
 public:
  explicit Image(const D3DSURFACE_DESC& desc);

  const D3DSURFACE_DESC& Desc() const { return desc_; }
  // Refuses (D3DERR_INVALIDCALL) a second lock, a rectangle outside the
  // image, any rectangle of a DXT image (those lock whole), a render target
  // locked for writing, and a D3DPOOL_DEFAULT image that is neither dynamic
  // nor a render target. A DXT image's rows are rows of blocks.
  HRESULT Lock(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
  HRESULT Unlock();
  // The pixels of the rectangle that lie in the image take the colour;
  // only 32-bit colour formats are filled, others are left as they are.
  void Fill(const RECT& rect, D3DCOLOR color);

 private:
  D3DSURFACE_DESC desc_;
  UINT pitch_;
  std::vector<uint8_t> bytes_;
  bool locked_ = false;
};

}  // namespace null_platform
