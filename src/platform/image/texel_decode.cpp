/*
 * Turns one level of Direct3D texels into tightly packed blue, green, red, alpha bytes.
 * DecodeTexels sizes the output and picks one of two paths: uncompressed formats go texel by texel
 * through PlainTexel, while DXT formats go block by block through Block, which yields sixteen
 * texels at once. Both paths widen narrow channels with Channel and store results with Put. No
 * state outlives a call, and the caller must supply as many bytes as the format and size imply.
 */
#include "platform/image/texel_decode.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "gfx/format_layout.h"

namespace {

using Bgra = std::array<uint8_t, 4>;

// Least significant byte first: the bytes 34 12 (hex) give 0x1234. At most four bytes fit the
// result.
uint32_t Little(const uint8_t* bytes, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

// A channel of `bits` bits at `shift`, widened to 8 bits by repeating its
// high bits.
uint8_t Channel(uint32_t texel, int shift, int bits) {
  const uint32_t value = (texel >> shift) & ((1u << bits) - 1);
  // The value moves to the top of the byte and its copies fill the bits below. Five bits 10110
  // become 10110000, then 10110101. This way zero stays 0 and the largest value becomes 255 at
  // each width, so a one-bit alpha gives 0 or 255.
  uint32_t wide = value << (8 - bits);
  for (int filled = bits; filled < 8; filled += bits) wide |= wide >> filled;
  return static_cast<uint8_t>(wide);
}

Bgra PlainTexel(D3DFORMAT format, const uint8_t* at) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
      return {at[0], at[1], at[2], at[3]};
    // The fourth byte is not read: it has no meaning in X8R8G8B8, and in R8G8B8 it would belong to
    // the next texel.
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R8G8B8:
      return {at[0], at[1], at[2], 255};
    case D3DFMT_R5G6B5: {
      const uint32_t t = Little(at, 2);
      return {Channel(t, 0, 5), Channel(t, 5, 6), Channel(t, 11, 5), 255};
    }
    case D3DFMT_A1R5G5B5: {
      const uint32_t t = Little(at, 2);
      return {Channel(t, 0, 5), Channel(t, 5, 5), Channel(t, 10, 5), Channel(t, 15, 1)};
    }
    case D3DFMT_A4R4G4B4: {
      const uint32_t t = Little(at, 2);
      return {Channel(t, 0, 4), Channel(t, 4, 4), Channel(t, 8, 4), Channel(t, 12, 4)};
    }
    default:
      assert(!"not a plain format");
      return {};
  }
}

// The weights are unsigned, so the sum is worked out in more than 8 bits before the division:
// Mix(255, 0, 2, 1) is 510 / 3 = 170.
uint8_t Mix(uint8_t a, uint8_t b, unsigned weightA, unsigned weightB) {
  return static_cast<uint8_t>((a * weightA + b * weightB) / (weightA + weightB));
}

// The 16 texels' colours of a DXT colour block; DXT1's three-colour mode
// (first endpoint not above the second) only where `threeColourMode` is allowed.
std::array<Bgra, 16> ColourBlock(const uint8_t* block, bool threeColourMode) {
  const uint32_t c0 = Little(block, 2), c1 = Little(block + 2, 2);
  std::array<Bgra, 4> palette;
  palette[0] = {Channel(c0, 0, 5), Channel(c0, 5, 6), Channel(c0, 11, 5), 255};
  palette[1] = {Channel(c1, 0, 5), Channel(c1, 5, 6), Channel(c1, 11, 5), 255};
  // The mode hangs on the raw 16-bit endpoints, not on their widened channels, and equal endpoints
  // choose three colours.
  const bool three = threeColourMode && c0 <= c1;
  for (int channel = 0; channel < 3; ++channel) {
    const uint8_t a = palette[0][channel], b = palette[1][channel];
    palette[2][channel] = three ? Mix(a, b, 1, 1) : Mix(a, b, 2, 1);
    palette[3][channel] = three ? 0 : Mix(a, b, 1, 2);
  }
  palette[2][3] = 255;
  // In three-colour mode the last entry is transparent black, which is how a DXT1 block makes
  // holes.
  palette[3][3] = three ? 0 : 255;
  std::array<Bgra, 16> texels;
  const uint32_t indices = Little(block + 4, 4);
  // Two bits per texel, row by row from the lowest bits: texel 5, the second of the second row,
  // uses bits 10 and 11.
  for (int i = 0; i < 16; ++i) texels[i] = palette[(indices >> (2 * i)) & 3];
  return texels;
}

// DXT3: sixteen 4-bit alphas.
void ExplicitAlpha(const uint8_t* block, std::array<Bgra, 16>& texels) {
  // Each byte holds two texels, the left one in its low four bits.
  for (int i = 0; i < 16; ++i) texels[i][3] = Channel(block[i / 2], 4 * (i % 2), 4);
}

// DXT5: two endpoints and sixteen 3-bit indices into the ramp between them.
void InterpolatedAlpha(const uint8_t* block, std::array<Bgra, 16>& texels) {
  const uint8_t a0 = block[0], a1 = block[1];
  std::array<uint8_t, 8> ramp{a0, a1};
  // The order of the endpoints picks the ramp. With 200 and 60 there are six steps between them,
  // from (200 * 6 + 60) / 7 = 180 down to 80; otherwise there are four steps, then a plain 0 and
  // 255.
  if (a0 > a1) {
    for (unsigned i = 1; i < 7; ++i) ramp[i + 1] = Mix(a0, a1, 7 - i, i);
  } else {
    for (unsigned i = 1; i < 5; ++i) ramp[i + 1] = Mix(a0, a1, 5 - i, i);
    ramp[6] = 0;
    ramp[7] = 255;
  }
  // The 48 index bits do not fit one 32-bit read, so they are joined from two halves of 24 bits,
  // eight texels each.
  const uint64_t indices = uint64_t{Little(block + 2, 3)} | uint64_t{Little(block + 5, 3)} << 24;
  for (int i = 0; i < 16; ++i) texels[i][3] = ramp[(indices >> (3 * i)) & 7];
}

std::array<Bgra, 16> Block(D3DFORMAT format, const uint8_t* block) {
  if (format == D3DFMT_DXT1) return ColourBlock(block, true);
  // DXT3 and DXT5 blocks hold 8 bytes of alpha, then 8 of colour. Colour is decoded first because
  // it sets each alpha to 255, which the alpha step then overwrites.
  std::array<Bgra, 16> texels = ColourBlock(block + 8, false);
  if (format == D3DFMT_DXT3)
    ExplicitAlpha(block, texels);
  else
    InterpolatedAlpha(block, texels);
  return texels;
}

void Put(std::vector<uint8_t>& out, uint32_t width, uint32_t x, uint32_t y, const Bgra& texel) {
  std::copy(texel.begin(), texel.end(), out.begin() + (size_t{y} * width + x) * 4);
}

}  // namespace

bool FormatHasAlpha(D3DFORMAT format) {
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5 || format == D3DFMT_A4R4G4B4 ||
         IsCompressed(format);
}

std::vector<uint8_t> DecodeTexels(D3DFORMAT format, uint32_t width, uint32_t height,
                                  const uint8_t* data) {
  std::vector<uint8_t> out(size_t{width} * height * 4);
  const size_t rowBytes = RowBytes(format, width);
  const FormatLayout layout = LayoutOf(format);
  if (!IsCompressed(format)) {
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x)
        Put(out, width, x, y, PlainTexel(format, data + y * rowBytes + x * layout.blockBytes));
    return out;
  }
  for (uint32_t blockY = 0; blockY * 4 < height; ++blockY) {
    for (uint32_t blockX = 0; blockX * 4 < width; ++blockX) {
      const auto texels = Block(format, data + blockY * rowBytes + blockX * layout.blockBytes);
      for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t x = blockX * 4 + i % 4, y = blockY * 4 + i / 4;
        // Blocks at the right and bottom edges may reach past the level. In a level 6 wide, the
        // second block covers x from 4 to 7; without this test, x = 6 would land at the start of
        // the next row.
        if (x < width && y < height) Put(out, width, x, y, texels[i]);
      }
    }
  }
  return out;
}
