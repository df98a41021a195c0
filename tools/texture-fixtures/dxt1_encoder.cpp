/*
 * Compresses a B, G, R, A image to DXT1, one 4x4 block at a time in row order, 8 bytes each. A
 * block's end colours are its lightest and darkest texels, and every texel then takes the closest
 * palette entry. That palette comes from the project's own decoder, so the choice rests on the
 * colours a reader will really see.
 */
#include <algorithm>
#include <array>
#include <climits>

#include "platform/image/texel_decode.h"
#include "texture_fixtures.h"

namespace fixtures {
namespace {

uint16_t To565(const uint8_t* bgra) {
  // Bytes 0, 128, 255 (blue, green, red) give 31 << 11 | 32 << 5 | 0 = 0xFC00.
  return static_cast<uint16_t>((bgra[2] >> 3) << 11 | (bgra[1] >> 2) << 5 | bgra[0] >> 3);
}

// The weights add up to 256; the sum stays unscaled because it is only compared.
int Luma(const uint8_t* bgra) { return 29 * bgra[0] + 150 * bgra[1] + 77 * bgra[2]; }

int Distance(const uint8_t* a, const uint8_t* b) {
  int sum = 0;
  for (int c = 0; c < 3; ++c) sum += (a[c] - b[c]) * (a[c] - b[c]);
  return sum;
}

// The block's texels, clamped at the level's edge.
std::array<const uint8_t*, 16> BlockTexels(uint32_t width, uint32_t height,
                                           const std::vector<uint8_t>& bgra, uint32_t bx,
                                           uint32_t by) {
  std::array<const uint8_t*, 16> texels;
  for (uint32_t i = 0; i < 16; ++i) {
    // A level 2 wide gives columns 0, 1, 1, 1. Both sizes must be at least 1, or the subtraction
    // wraps round.
    const uint32_t x = std::min(bx * 4 + i % 4, width - 1),
                   y = std::min(by * 4 + i / 4, height - 1);
    texels[i] = bgra.data() + (size_t{y} * width + x) * 4;
  }
  return texels;
}

void EncodeBlock(const std::array<const uint8_t*, 16>& texels, std::vector<uint8_t>& out) {
  const uint8_t *light = texels[0], *dark = texels[0];
  for (const uint8_t* t : texels) {
    if (Luma(t) > Luma(light)) light = t;
    if (Luma(t) < Luma(dark)) dark = t;
  }
  uint16_t c0 = To565(light), c1 = To565(dark);
  // DXT1 has four opaque colours only when c0 > c1. Brightness does not ensure that: pure green is
  // lighter than pure red, yet 0x07E0 is less than 0xF800.
  if (c0 < c1) std::swap(c0, c1);
  uint8_t block[8] = {uint8_t(c0), uint8_t(c0 >> 8), uint8_t(c1), uint8_t(c1 >> 8), 0, 0, 0, 0};
  // With equal ends the indices stay zero, and every texel takes c0.
  if (c0 != c1) {
    // The palette exactly as the reader decodes it: a block whose first
    // four texels take its four entries, as a level of 4x1.
    const uint8_t probe[8] = {block[0], block[1], block[2], block[3], 0xE4, 0, 0, 0};
    // 0xE4 is 11 10 01 00 in binary, read from the low end: texel 0 takes entry 0, texel 3 entry
    // 3.
    const std::vector<uint8_t> palette = DecodeTexels(D3DFMT_DXT1, 4, 1, probe);
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
      int best = 0, bestDistance = INT_MAX;
      for (int p = 0; p < 4; ++p) {
        const int d = Distance(texels[i], palette.data() + 4 * p);
        // Strictly less, so a tie keeps the lower entry.
        if (d < bestDistance) best = p, bestDistance = d;
      }
      indices |= uint32_t(best) << (2 * i);
    }
    for (int i = 0; i < 4; ++i) block[4 + i] = uint8_t(indices >> (8 * i));
  }
  out.insert(out.end(), block, block + 8);
}

}  // namespace

std::vector<uint8_t> EncodeDxt1(uint32_t width, uint32_t height, const std::vector<uint8_t>& bgra) {
  std::vector<uint8_t> out;
  // Partial blocks count too: a width of 6 makes two blocks, and a 1x1 level still makes one.
  for (uint32_t by = 0; by * 4 < height; ++by)
    for (uint32_t bx = 0; bx * 4 < width; ++bx)
      EncodeBlock(BlockTexels(width, height, bgra, bx, by), out);
  return out;
}

}  // namespace fixtures
