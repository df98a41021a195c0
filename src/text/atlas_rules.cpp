/*
 * Stateless arithmetic for BuildAtlas: the atlas side, the glyph height in pixels, the cell margin
 * and the texel conversion.
 */
#include "text/atlas_rules.h"

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <limits>

uint32_t WantedAtlasSide(uint32_t pointSize) {
  if (pointSize > 60) return 2048;
  if (pointSize > 30) return 1024;
  if (pointSize > 15) return 512;
  return 256;
}

int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return -1;
  // Widened before abs, because the magnitude of the lowest 32-bit value does not fit 32 bits.
  const int64_t divisor = std::abs(int64_t{denominator});
  int64_t product = int64_t{number} * numerator;
  if (denominator < 0) product = -product;
  // Division truncates toward zero, so adding half the divisor away from
  // zero first rounds halves away from zero.
  const int64_t rounded = product >= 0 ? product + divisor / 2 : product - divisor / 2;
  // For -5 * 1 / 2 the product -5 becomes -6, and -6 / 2 gives -3.
  const int64_t quotient = rounded / divisor;
  if (quotient > std::numeric_limits<int32_t>::max() ||
      quotient < std::numeric_limits<int32_t>::min())
    return -1;
  return static_cast<int32_t>(quotient);
}

uint32_t CellMarginFor(int32_t lineHeight) {
  assert(lineHeight >= 0);
  const float product = static_cast<float>(lineHeight) * 0.3f;
  return static_cast<uint32_t>(std::ceil(product));
}

uint16_t AtlasTexel(uint32_t pixel) {
  // A pixel whose low byte is 0xC0 gives alpha 0xC and the texel 0xCFFF.
  const uint32_t alpha = (pixel >> 4) & 0xF;
  return alpha == 0 ? 0 : static_cast<uint16_t>(alpha * 0x1000 + 0x0FFF);
}
