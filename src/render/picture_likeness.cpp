/*
 * Compares two pictures pixel by pixel, forgiving small shifts and shade differences by searching
 * a small window in the other picture.
 */
#include "render/picture_likeness.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace {

bool LikeColours(uint32_t p, uint32_t q) {
  // Stops before the top byte, so the unused X never makes two pixels differ.
  for (int shift = 0; shift < 24; shift += 8) {
    const int difference =
        static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF);
    if (std::abs(difference) > LikeChannelTolerance) return false;
  }
  return true;
}

// Whether some pixel of `in` within LikeReach of (x, y) is like `colour`.
bool HasLikeNear(uint32_t colour, const uint32_t* in, unsigned width, unsigned height, unsigned x,
                 unsigned y) {
  // The coordinates are unsigned: at x = 0 a plain subtraction would wrap round, so the window is
  // cut at the borders.
  const unsigned left = x >= LikeReach ? x - LikeReach : 0,
                 right = std::min(width - 1, x + LikeReach);
  const unsigned top = y >= LikeReach ? y - LikeReach : 0,
                 bottom = std::min(height - 1, y + LikeReach);
  for (unsigned row = top; row <= bottom; ++row)
    for (unsigned column = left; column <= right; ++column)
      if (LikeColours(colour, in[size_t{row} * width + column])) return true;
  return false;
}

}  // namespace

bool UnlikeAt(const uint32_t* a, const uint32_t* b, unsigned width, unsigned height, unsigned x,
              unsigned y) {
  assert(x < width && y < height);
  const size_t at = size_t{y} * width + x;
  if (LikeColours(a[at], b[at])) return false;
  // Both directions count. Where only b has a thin line, a's background still finds its like in b,
  // but the line finds none in a.
  return !HasLikeNear(a[at], b, width, height, x, y) || !HasLikeNear(b[at], a, width, height, x, y);
}
