/*
 * Shrinks an image by averaging four source texels for each result texel, with indices clamped at
 * the source's edge.
 */
#include "platform/image/mip_chain.h"

#include <algorithm>
#include <cassert>

std::vector<uint8_t> HalveImage(uint32_t sourceWidth, uint32_t sourceHeight,
                                const std::vector<uint8_t>& bgra, uint32_t width, uint32_t height) {
  assert(width == std::max(1u, sourceWidth / 2) && height == std::max(1u, sourceHeight / 2));
  std::vector<uint8_t> out(size_t{width} * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t y0 = 2 * y, y1 = std::min(2 * y + 1, sourceHeight - 1);
    for (uint32_t x = 0; x < width; ++x) {
      // A source 1 wide gives x0 = x1 = 0, counting its texel twice; one 5 wide gives pairs 0-1
      // and 2-3, leaving column 4 out.
      const uint32_t x0 = 2 * x, x1 = std::min(2 * x + 1, sourceWidth - 1);
      const size_t corners[4] = {
          (size_t{y0} * sourceWidth + x0) * 4, (size_t{y0} * sourceWidth + x1) * 4,
          (size_t{y1} * sourceWidth + x0) * 4, (size_t{y1} * sourceWidth + x1) * 4};
      for (size_t channel = 0; channel < 4; ++channel) {
        // Starting at 2 rounds to nearest, halves up: texels summing to 6 give 8 / 4 = 2.
        unsigned sum = 2;
        for (size_t corner : corners) sum += bgra[corner + channel];
        out[(size_t{y} * width + x) * 4 + channel] = static_cast<uint8_t>(sum / 4);
      }
    }
  }
  return out;
}
