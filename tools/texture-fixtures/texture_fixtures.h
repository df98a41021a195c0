// Texture files with the properties tests need, made from our own images.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/d3d9.h"

namespace fixtures {

// The JPEG decoded and encoded again as a progressive JPEG (libjpeg's own
// progression, quality 90).
std::vector<uint8_t> ProgressiveJpeg(const std::vector<uint8_t>& jpeg);

// The JPEG with a few stray bytes (no FF among them) inserted in front of
// its frame header and in front of its second scan: libjpeg skips each with
// a warning ("extraneous bytes before marker"), the picture is unchanged.
std::vector<uint8_t> WithStrayBytes(const std::vector<uint8_t>& jpeg);

// The fields of a DDS header, for tests that write headers which lie.
struct DdsHeader {
  uint32_t size = 124, flags = 0x1007, height = 0, width = 0, pitchOrLinearSize = 0, depth = 0,
           mipMapCount = 0;
  uint32_t formatSize = 32, formatFlags = 0, fourCC = 0, bitCount = 0, redMask = 0, greenMask = 0,
           blueMask = 0, alphaMask = 0;
  uint32_t caps = 0x1000, caps2 = 0;
};

// A truthful header for a 2D texture of the format (DXT1/3/5 or a plain
// layout the reader takes) with `levels` mip levels.
DdsHeader DdsHeaderFor(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t levels);
// "DDS ", the header, then the levels' bytes.
std::vector<uint8_t> DdsBytes(const DdsHeader& header, const std::vector<uint8_t>& levels);

// A level of B, G, R, A texels as DXT1 blocks: per block the lightest and
// darkest texels as the two end colours, each texel the nearest of the four.
std::vector<uint8_t> EncodeDxt1(uint32_t width, uint32_t height, const std::vector<uint8_t>& bgra);

}  // namespace fixtures
