/*
 * Copies the render target into a tightly packed Picture and compares two such pictures pixel by
 * pixel. Both share functions run the same loop, ShareWhere, and differ just in the test they hand
 * it: exact colour or UnlikeAt. The overlay's text blocks are left out of both the count and the
 * total.
 */
#include "pixel_diff.h"

#include <cstring>

#include "gfx/device.h"
#include "render/picture_likeness.h"

namespace {

// The blocks the statistics and the key help are written in.
constexpr unsigned OverlayTopHeight = 80, OverlayBottomHeight = 75;

// In a picture 768 high the bottom block starts at y = 693, as 693 + 75 = 768.
bool InOverlay(unsigned x, unsigned y, unsigned height, unsigned topWidth) {
  return y < OverlayTopHeight ? x < topWidth
                              : x < OverlayTextWidth && y + OverlayBottomHeight >= height;
}

bool ColourDiffers(const Picture& a, const Picture& b, unsigned x, unsigned y) {
  const size_t at = size_t{y} * a.width + x;
  // The mask drops the top byte, X, which holds no colour.
  return ((a.pixels[at] ^ b.pixels[at]) & 0x00FFFFFF) != 0;
}

bool LooksUnlike(const Picture& a, const Picture& b, unsigned x, unsigned y) {
  return UnlikeAt(a.pixels.data(), b.pixels.data(), a.width, a.height, x, y);
}

// The share of pixels outside the overlay for which differs(a, b, x, y).
double ShareWhere(const Picture& a, const Picture& b, unsigned topWidth,
                  bool (*differs)(const Picture&, const Picture&, unsigned, unsigned)) {
  // Pictures that can't be compared, a failed read-back among them, count as wholly different
  // rather than as equal.
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 1.0;
  size_t compared = 0, differing = 0;
  for (unsigned y = 0; y < a.height; ++y) {
    for (unsigned x = 0; x < a.width; ++x) {
      if (InOverlay(x, y, a.height, topWidth)) continue;
      ++compared;
      differing += differs(a, b, x, y);
    }
  }
  // A picture the overlay covers completely leaves nothing to compare and gives 0.
  return compared ? static_cast<double>(differing) / static_cast<double>(compared) : 0.0;
}

}  // namespace

Picture ReadBackBuffer() {
  Picture picture;
  IDirect3DSurface9* target = nullptr;
  // On failure the picture stays 0 by 0 with no pixels.
  if (FAILED(Device->GetRenderTarget(0, &target))) return picture;
  D3DSURFACE_DESC desc{};
  target->GetDesc(&desc);
  D3DLOCKED_RECT locked{};
  if (SUCCEEDED(target->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    picture.width = desc.Width;
    picture.height = desc.Height;
    picture.pixels.resize(size_t{desc.Width} * desc.Height);
    for (unsigned y = 0; y < desc.Height; ++y) {
      // Copied row by row because Pitch, the bytes from one row to the next, may exceed width * 4.
      std::memcpy(&picture.pixels[size_t{y} * desc.Width],
                  static_cast<const uint8_t*>(locked.pBits) + size_t{y} * locked.Pitch,
                  size_t{desc.Width} * 4);
    }
    target->UnlockRect();
  }
  // GetRenderTarget added a reference, which has to be given back even when the lock failed.
  target->Release();
  return picture;
}

double DifferingShare(const Picture& a, const Picture& b, unsigned topWidth) {
  return ShareWhere(a, b, topWidth, ColourDiffers);
}

double UnlikeShare(const Picture& a, const Picture& b, unsigned topWidth) {
  return ShareWhere(a, b, topWidth, LooksUnlike);
}
