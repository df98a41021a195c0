/*
 * Turns the first 128 bytes of a DDS file into a format and a table of mip level offsets.
 * ReadHeader copies the fields into a Header; CheckShape, CheckImageSize, FormatOf and CheckPitch
 * then test it in that order, and the first failure ends the read with its reason. ReadDds last
 * lays the levels end to end after the header and compares their total with the file's size. The
 * signature is left to IsDds. On failure dds may already hold a format or levels, so it counts
 * only when ReadDds returns true.
 */
#include "platform/image/dds_file.h"

#include <algorithm>

#include "gfx/format_layout.h"
#include "gfx/mip_chain_length.h"

namespace {

constexpr size_t HeaderBytes = 128;  // "DDS " and the 124-byte header
constexpr uint32_t HeaderSize = 124, PixelFormatSize = 32;

// Header flags
constexpr uint32_t Pitch = 0x8, MipMapCount = 0x20000, LinearSize = 0x80000, Depth = 0x800000;
// Pixel format flags
constexpr uint32_t AlphaPixels = 0x1, FourCC = 0x4, Rgb = 0x40;
// Second capability word
constexpr uint32_t CubeMap = 0x200, Volume = 0x200000;

struct Header {
  uint32_t size, flags, height, width, pitchOrLinearSize, depth, mipMapCount;
  uint32_t formatSize, formatFlags, fourCC, bitCount, redMask, greenMask, blueMask, alphaMask;
  uint32_t caps2;
};

// Little-endian, whatever the host's byte order. Each byte is widened to 32 bits before its shift,
// so a top byte of 0x80 or more does not shift into the sign of an int.
uint32_t Word(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}

Header ReadHeader(const std::vector<uint8_t>& bytes) {
  // Offsets count from the header's start, past the four signature bytes. The furthest byte read
  // is 4 + 108 + 3 = 115, inside the 128 that ReadDds has made sure of.
  auto at = [&](size_t offset) { return Word(bytes, 4 + offset); };
  return {at(0),  at(4),  at(8),  at(12), at(16), at(20), at(24),  at(72),
          at(76), at(80), at(84), at(88), at(92), at(96), at(100), at(108)};
}

struct PlainLayout {
  D3DFORMAT format;
  uint32_t bitCount, red, green, blue, alpha;
};

// FormatOf needs the bit count and all four masks to match exactly; the first two rows differ in
// their alpha mask alone.
constexpr PlainLayout PlainLayouts[] = {
    {D3DFMT_A8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {D3DFMT_X8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_R8G8B8, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {D3DFMT_R5G6B5, 16, 0xF800, 0x7E0, 0x1F, 0},
    {D3DFMT_A1R5G5B5, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {D3DFMT_A4R4G4B4, 16, 0xF00, 0xF0, 0xF, 0xF000},
};

std::string Hex(uint32_t value) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text = "0x";
  // Always eight digits, the highest first: 0x7E0 gives 0x000007E0.
  for (int shift = 28; shift >= 0; shift -= 4) text += digits[(value >> shift) & 15];
  return text;
}

// The FourCC as its four characters where they are printable.
std::string FourCCText(uint32_t fourCC) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    // The first character sits in the lowest byte, so the shifts of 0, 8, 16 and 24 give them in
    // file order.
    const char c = static_cast<char>((fourCC >> (8 * i)) & 0xFF);
    if (c < 0x20 || c > 0x7E) return Hex(fourCC);
    text += c;
  }
  return "\"" + text + "\"";
}

bool FormatOf(const Header& h, D3DFORMAT& format, std::string& reason) {
  if (h.formatFlags & FourCC) {
    // Direct3D defines its DXT formats as their FourCC codes, so the header's value compares
    // directly with the enum.
    for (D3DFORMAT dxt : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5})
      if (h.fourCC == static_cast<uint32_t>(dxt)) return format = dxt, true;
    reason = "the compression " + FourCCText(h.fourCC) + " is not read (only DXT1, DXT3, DXT5)";
    return false;
  }
  if (h.formatFlags & Rgb) {
    // The alpha mask counts only when its flag is set: 32 bits with a mask of 0xFF000000 but no
    // flag is read as D3DFMT_X8R8G8B8.
    const uint32_t alpha = (h.formatFlags & AlphaPixels) ? h.alphaMask : 0;
    for (const PlainLayout& l : PlainLayouts) {
      if (l.bitCount == h.bitCount && l.red == h.redMask && l.green == h.greenMask &&
          l.blue == h.blueMask && l.alpha == alpha)
        return format = l.format, true;
    }
  }
  reason = "the pixel format (" + std::to_string(h.bitCount) + " bits, masks " + Hex(h.redMask) +
           " " + Hex(h.greenMask) + " " + Hex(h.blueMask) + " " + Hex(h.alphaMask) +
           ") is not read";
  return false;
}

// The pitch (plain layouts) or linear size (DXT) field, where the header
// says it is set, must be what the width gives.
bool CheckPitch(const Header& h, D3DFORMAT format, std::string& reason) {
  const uint64_t rowBytes = RowBytes(format, h.width);
  // A linear size of 0 passes as not given, whereas a plain format with the Pitch flag set must
  // match exactly, 0 included.
  if (IsCompressed(format) && (h.flags & LinearSize) && h.pitchOrLinearSize != 0) {
    const uint64_t levelBytes = rowBytes * RowCount(format, h.height);
    if (h.pitchOrLinearSize == levelBytes) return true;
    reason = "the header gives the first level " + std::to_string(h.pitchOrLinearSize) +
             " bytes, but " + std::to_string(h.width) + "x" + std::to_string(h.height) +
             " texels take " + std::to_string(levelBytes);
    return false;
  }
  if (!IsCompressed(format) && (h.flags & Pitch) && h.pitchOrLinearSize != rowBytes) {
    reason = "the header gives a pitch of " + std::to_string(h.pitchOrLinearSize) +
             " bytes, but a row of " + std::to_string(h.width) + " texels takes " +
             std::to_string(rowBytes);
    return false;
  }
  return true;
}

bool CheckShape(const Header& h, std::string& reason) {
  if (h.size != HeaderSize || h.formatSize != PixelFormatSize) {
    reason = "the header says it is " + std::to_string(h.size) + " bytes with a " +
             std::to_string(h.formatSize) + "-byte pixel format, not " +
             std::to_string(HeaderSize) + " and " + std::to_string(PixelFormatSize);
    return false;
  }
  if (h.caps2 & CubeMap) {
    reason = "a cube map; only 2D textures are read";
    return false;
  }
  // A depth of 0 or 1 still passes as a 2D texture, as does any depth whose flag is not set.
  if ((h.caps2 & Volume) || ((h.flags & Depth) && h.depth > 1)) {
    reason = "a volume texture; only 2D textures are read";
    return false;
  }
  if (h.width == 0 || h.height == 0) {
    reason =
        "the header gives a size of " + std::to_string(h.width) + "x" + std::to_string(h.height);
    return false;
  }
  return true;
}

}  // namespace

bool IsDds(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "DDS ");
}

bool ReadDds(const std::vector<uint8_t>& bytes, ImageLimits limits, DdsFile& dds,
             std::string& reason) {
  if (bytes.size() < HeaderBytes) {
    reason = "a DDS file of " + std::to_string(bytes.size()) + " bytes, shorter than its header";
    return false;
  }
  const Header h = ReadHeader(bytes);
  // The order matters: CheckShape rules out a zero width or height before the sizes are used, and
  // FormatOf sets the dds.format that CheckPitch is given.
  if (!CheckShape(h, reason) || !CheckImageSize(h.width, h.height, limits, reason) ||
      !FormatOf(h, dds.format, reason) || !CheckPitch(h, dds.format, reason))
    return false;
  // Writers put 0 or 1 for a single level.
  const uint32_t levels = (h.flags & MipMapCount) ? std::max(1u, h.mipMapCount) : 1;
  // This also bounds the loop below, which adds an entry for each level the header claims, a
  // number that can be any 32-bit value.
  if (levels > FullChainLength(h.width, h.height)) {
    reason = "the header gives " + std::to_string(levels) + " mip levels, but a " +
             std::to_string(h.width) + "x" + std::to_string(h.height) + " image has at most " +
             std::to_string(FullChainLength(h.width, h.height));
    return false;
  }
  size_t offset = HeaderBytes;
  dds.levels.clear();
  for (uint32_t level = 0; level < levels; ++level) {
    // The shorter side reaches 0 first and is held at 1: level 7 of a 256x64 image is 2x1.
    const uint32_t width = std::max(1u, h.width >> level), height = std::max(1u, h.height >> level);
    dds.levels.push_back({width, height, offset});
    offset += size_t{RowBytes(dds.format, width)} * RowCount(dds.format, height);
  }
  // After the loop offset is the end of the last level, so this one comparison covers them all.
  // Bytes beyond it are accepted.
  if (offset > bytes.size()) {
    reason = "the file ends after " + std::to_string(bytes.size()) + " bytes, but its " +
             std::to_string(levels) + " mip levels need " + std::to_string(offset);
    return false;
  }
  return true;
}
