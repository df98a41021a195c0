#include "platform/d3dx/jpeg_tables.h"

#include <cstddef>

namespace {

constexpr uint8_t kMarker = 0xFF;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kDefineHuffmanTables = 0xC4;
constexpr int kMostCodes = 256;

// Reads past the end give 0, as the decoder's do.
uint8_t At(const std::vector<uint8_t>& bytes, size_t at) { return at < bytes.size() ? bytes[at] : 0; }

// The tables of one segment whose length field starts at `at`, table after
// table while the decoder's count of remaining bytes stays positive.
bool SegmentOversized(const std::vector<uint8_t>& bytes, size_t at) {
  long remaining = (At(bytes, at) << 8 | At(bytes, at + 1)) - 2;
  at += 2;
  while (remaining > 0 && at < bytes.size()) {
    const uint8_t classAndSlot = At(bytes, at);
    if (classAndSlot >> 4 > 1 || (classAndSlot & 15) > 3) return false;  // refused by the decoder
    int codes = 0;
    for (size_t length = 0; length < 16; ++length) codes += At(bytes, at + 1 + length);
    if (codes > kMostCodes) return true;
    at += 17 + static_cast<size_t>(codes);
    remaining -= 17 + codes;
  }
  return false;
}

}  // namespace

bool IsJpeg(const std::vector<uint8_t>& bytes) {
  size_t at = 0;
  while (at < bytes.size() && bytes[at] == kMarker) ++at;
  return at > 0 && At(bytes, at) == kStartOfImage;
}

bool HasOversizedHuffmanTable(const std::vector<uint8_t>& bytes) {
  for (size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == kMarker && bytes[i + 1] == kDefineHuffmanTables && SegmentOversized(bytes, i + 2))
      return true;
  return false;
}
