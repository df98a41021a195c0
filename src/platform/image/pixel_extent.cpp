#include "platform/image/pixel_extent.h"

#include <cstddef>

#include "platform/image/pnm_header.h"

namespace {

uint32_t Little16(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | uint32_t{bytes[at + 1]} << 8;
}

uint32_t Little32(const std::vector<uint8_t>& bytes, size_t at) {
  return Little16(bytes, at) | Little16(bytes, at + 2) << 16;
}

constexpr size_t BmpFileHeader = 14;
constexpr uint32_t BmpCoreHeader = 12;  // the old info header: no compression field
constexpr size_t BmpInfoUpToCompression = 20;
constexpr uint32_t BmpRgb = 0, BmpBitFields = 3, BmpAlphaBitFields = 6;

// Uncompressed rows of 4-byte multiples from the pixel offset; the last row
// may go without its padding. A file that ends within its headers is short.
bool BmpShort(const std::vector<uint8_t>& bytes, uint32_t width, uint32_t height) {
  if (bytes.size() < BmpFileHeader + 4) return true;
  const bool core = Little32(bytes, BmpFileHeader) == BmpCoreHeader;
  const size_t headers = BmpFileHeader + (core ? BmpCoreHeader : BmpInfoUpToCompression);
  if (bytes.size() < headers) return true;
  const uint32_t bits = Little16(bytes, core ? 24 : 28);
  const uint32_t compression = core ? BmpRgb : Little32(bytes, 30);
  if (compression != BmpRgb && compression != BmpBitFields && compression != BmpAlphaBitFields)
    return false;
  const uint64_t rowBits = uint64_t{width} * bits;
  const uint64_t stride = (rowBits + 31) / 32 * 4;
  const uint64_t end = Little32(bytes, 10) + stride * (height - 1) + (rowBits + 7) / 8;
  return bytes.size() < end;
}

constexpr size_t TgaHeader = 18;
constexpr uint8_t TgaRunLength = 8;  // image types 9 to 11: types 1 to 3 run-length encoded
constexpr uint8_t TgaRun = 0x80, TgaCount = 0x7F;

// Run-length packets, each a header byte and one pixel (a run) or up to 128
// pixels (raw), until every pixel is there.
bool TgaPacketsShort(const std::vector<uint8_t>& bytes, size_t at, uint64_t pixels,
                     uint32_t pixelBytes) {
  for (uint64_t filled = 0; filled < pixels;) {
    if (at >= bytes.size()) return true;
    const uint8_t packet = bytes[at++];
    const uint32_t count = (packet & TgaCount) + 1u;
    at += (packet & TgaRun) ? pixelBytes : size_t{count} * pixelBytes;
    filled += count;
  }
  return at > bytes.size();
}

// A file that ends within its header is short.
bool TgaShort(const std::vector<uint8_t>& bytes, uint32_t width, uint32_t height) {
  if (bytes.size() < TgaHeader) return true;
  const uint32_t mapEntryBytes = (bytes[7] + 7u) / 8;
  const uint64_t map = bytes[1] ? uint64_t{Little16(bytes, 5)} * mapEntryBytes : 0;
  const uint64_t start = TgaHeader + bytes[0] + map;
  const uint32_t pixelBytes = (bytes[16] + 7u) / 8;
  const uint64_t pixels = uint64_t{width} * height;
  if (start > bytes.size()) return true;
  if (bytes[2] & TgaRunLength) return TgaPacketsShort(bytes, start, pixels, pixelBytes);
  return bytes.size() < start + pixels * pixelBytes;
}

}  // namespace

bool EndsBeforeItsPixels(const std::vector<uint8_t>& bytes, uint32_t width, uint32_t height) {
  if (bytes.size() < 2 || width == 0 || height == 0) return false;
  if (bytes[0] == 'B' && bytes[1] == 'M') return BmpShort(bytes, width, height);
  // Portable any-maps ("P1" to "P6") and Radiance HDR ("#?") are the others stb takes.
  const bool anyMap = bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6';
  const bool radiance = bytes[0] == '#' && bytes[1] == '?';
  if (anyMap) return PnmEndsBeforeItsPixels(bytes);
  if (radiance) return false;
  return TgaShort(bytes, width, height);
}
