/*
 * Makes DDS files in two steps: DdsHeaderFor fills in the fields for a format and size, and
 * DdsBytes writes any header as given, followed by the level data. Nothing is checked between the
 * two, so a caller can change fields first.
 */
#include <algorithm>

#include "gfx/format_layout.h"
#include "texture_fixtures.h"

namespace fixtures {
namespace {

// Shifting puts the low byte first whatever the host's byte order.
void PutWord(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

struct Masks {
  D3DFORMAT format;
  uint32_t bitCount, red, green, blue, alpha;
};

constexpr Masks Plain[] = {
    {D3DFMT_A8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {D3DFMT_X8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_R8G8B8, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_R5G6B5, 16, 0xF800, 0x7E0, 0x1F, 0},
    {D3DFMT_A1R5G5B5, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {D3DFMT_A4R4G4B4, 16, 0xF00, 0xF0, 0xF, 0xF000},
};

}  // namespace

DdsHeader DdsHeaderFor(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t levels) {
  DdsHeader h;
  h.width = width;
  h.height = height;
  // A single level leaves the mip count at 0 and its flags unset.
  if (levels > 1) {
    h.flags |= 0x20000;
    h.mipMapCount = levels;
    h.caps |= 0x400008;
  }
  if (IsCompressed(format)) {
    h.flags |= 0x80000;
    // The size of the top level alone, even when more levels follow.
    h.pitchOrLinearSize = RowBytes(format, width) * RowCount(format, height);
    h.formatFlags = 0x4;
    // For the DXT formats the D3DFORMAT value is itself the four-character code. Returning here
    // leaves the masks at zero.
    h.fourCC = format;
    return h;
  }
  h.flags |= 0x8;
  h.pitchOrLinearSize = RowBytes(format, width);
  for (const Masks& m : Plain) {
    if (m.format != format) continue;
    // A zero alpha mask means no alpha bit: 0x41 for A8R8G8B8, 0x40 for X8R8G8B8. A format missing
    // from the table keeps zero flags and masks.
    h.formatFlags = 0x40 | (m.alpha ? 0x1 : 0);
    h.bitCount = m.bitCount;
    h.redMask = m.red;
    h.greenMask = m.green;
    h.blueMask = m.blue;
    h.alphaMask = m.alpha;
  }
  return h;
}

std::vector<uint8_t> DdsBytes(const DdsHeader& h, const std::vector<uint8_t>& levels) {
  std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
  for (uint32_t word :
       {h.size, h.flags, h.height, h.width, h.pitchOrLinearSize, h.depth, h.mipMapCount})
    PutWord(out, word);
  // These 11 words with the 7 before and 13 after make 31, the 124 bytes `size` states by default.
  for (int i = 0; i < 11; ++i) PutWord(out, 0);
  for (uint32_t word : {h.formatSize, h.formatFlags, h.fourCC, h.bitCount, h.redMask, h.greenMask,
                        h.blueMask, h.alphaMask, h.caps, h.caps2, 0u, 0u, 0u})
    PutWord(out, word);
  out.insert(out.end(), levels.begin(), levels.end());
  return out;
}

}  // namespace fixtures
