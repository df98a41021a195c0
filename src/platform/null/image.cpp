/*
 * Keeps the pixels of a surface in one byte vector and checks the lock rules before it hands out a
 * pointer into them. The constructor fixes the row pitch and the vector's size from the
 * description. Lock and Unlock share one flag, so a single lock is open at a time; Fill writes
 * straight to the bytes and does not look at that flag.
 */
#include "platform/null/image.h"

#include <algorithm>
#include <cstring>

#include "gfx/format_layout.h"

namespace null_platform {

UINT BytesPerPixel(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      return 4;
    case D3DFMT_R8G8B8:
      return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_D16:
      return 2;
    default:
      return 0;
  }
}

// bytes_ is sized from pitch_, so pitch_ must stay declared before it. A format unknown to both
// LayoutOf and BytesPerPixel gets pitch 0 and no bytes.
Image::Image(const D3DSURFACE_DESC& desc)
    : desc_(desc),
      pitch_(LayoutOf(desc.Format).blockBytes ? RowBytes(desc.Format, desc.Width)
                                              : desc.Width * BytesPerPixel(desc.Format)),
      bytes_(size_t{pitch_} *
             (IsCompressed(desc.Format) ? RowCount(desc.Format, desc.Height) : desc.Height)) {}

namespace {

bool Lockable(const D3DSURFACE_DESC& desc, DWORD flags) {
  if (desc.Usage & D3DUSAGE_RENDERTARGET) return (flags & D3DLOCK_READONLY) != 0;
  return desc.Pool != D3DPOOL_DEFAULT || (desc.Usage & D3DUSAGE_DYNAMIC) != 0;
}

bool Inside(const RECT& rect, const D3DSURFACE_DESC& desc) {
  return rect.left >= 0 && rect.top >= 0 && rect.left < rect.right && rect.top < rect.bottom &&
         static_cast<UINT>(rect.right) <= desc.Width &&
         static_cast<UINT>(rect.bottom) <= desc.Height;
}

}  // namespace

HRESULT Image::Lock(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
  if (!locked || locked_ || !Lockable(desc_, flags)) return D3DERR_INVALIDCALL;
  RECT whole{0, 0, static_cast<int32_t>(desc_.Width), static_cast<int32_t>(desc_.Height)};
  const RECT& area = rect ? *rect : whole;
  if (!Inside(area, desc_) || (rect && IsCompressed(desc_.Format))) return D3DERR_INVALIDCALL;
  locked_ = true;
  locked->Pitch = static_cast<INT>(pitch_);
  // With a pitch of 400 and 4 bytes a pixel, left 10 and top 2 start at 2 * 400 + 10 * 4 = 840.
  locked->pBits =
      bytes_.data() + size_t{pitch_} * area.top + size_t{BytesPerPixel(desc_.Format)} * area.left;
  return S_OK;
}

HRESULT Image::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return S_OK;
}

void Image::Fill(const RECT& rect, D3DCOLOR color) {
  if (BytesPerPixel(desc_.Format) != 4) return;
  const int32_t width = static_cast<int32_t>(desc_.Width);
  const int32_t height = static_cast<int32_t>(desc_.Height);
  // Clamping empties a rectangle that lies outside: at width 100, left 120 and right 150 both
  // become 100 and the loop does not run.
  const int32_t left = std::clamp(rect.left, 0, width), right = std::clamp(rect.right, 0, width);
  const int32_t top = std::clamp(rect.top, 0, height), bottom = std::clamp(rect.bottom, 0, height);
  for (int32_t y = top; y < bottom; ++y) {
    uint8_t* row = bytes_.data() + size_t{pitch_} * y;
    for (int32_t x = left; x < right; ++x) std::memcpy(row + 4 * x, &color, 4);
  }
}

}  // namespace null_platform
