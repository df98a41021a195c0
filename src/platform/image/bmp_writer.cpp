/*
 * Builds the whole BMP in one byte vector: EncodeBmp reserves the exact size, PutHeaders writes
 * the 54 header bytes low byte first through Put16 and Put32, and the pixel rows follow in file
 * order.
 */
#include "platform/image/bmp_writer.h"

#include <cassert>
#include <cstddef>

namespace {

constexpr uint32_t HeaderSize = 14 + 40;

void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

void PutHeaders(std::vector<uint8_t>& out, uint32_t width, uint32_t height, uint32_t imageSize) {
  out.push_back('B');
  out.push_back('M');
  Put32(out, HeaderSize + imageSize);
  Put32(out, 0);
  Put32(out, HeaderSize);
  Put32(out, 40);  // BITMAPINFOHEADER
  Put32(out, width);
  Put32(out, height);  // positive: bottom-up rows
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // uncompressed
  Put32(out, imageSize);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
}

}  // namespace

std::vector<uint8_t> EncodeBmp(uint32_t width, uint32_t height, const std::vector<uint8_t>& bgra) {
  assert(bgra.size() == size_t{width} * height * 4);
  // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, so rowSize is 16 and each
  // row ends in one zero byte.
  const size_t rowSize = (size_t{width} * 3 + 3) / 4 * 4;
  assert(rowSize * height <= UINT32_MAX - HeaderSize);
  std::vector<uint8_t> out;
  out.reserve(HeaderSize + rowSize * height);
  PutHeaders(out, width, height, static_cast<uint32_t>(rowSize * height));
  // The test comes before the decrement, so the unsigned counter runs from height - 1 down to 0.
  for (uint32_t row = height; row-- > 0;) {
    const uint8_t* pixel = bgra.data() + size_t{row} * width * 4;
    for (uint32_t x = 0; x < width; ++x, pixel += 4) out.insert(out.end(), pixel, pixel + 3);
    out.resize(out.size() + rowSize - size_t{width} * 3, 0);
  }
  return out;
}
