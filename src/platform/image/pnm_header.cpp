#include "platform/image/pnm_header.h"

#include <cstddef>

namespace {

constexpr size_t MostDigits = 9;  // any number of 9 digits fits an int
constexpr int Numbers = 3;        // width, height, largest value
constexpr uint32_t Largest8Bit = 255;

bool IsSpace(uint8_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Whitespace, and comments from '#' to the end of their line.
size_t SkipBlanks(const std::vector<uint8_t>& bytes, size_t at) {
  while (at < bytes.size()) {
    if (IsSpace(bytes[at])) {
      ++at;
    } else if (bytes[at] == '#') {
      while (at < bytes.size() && bytes[at] != '\n' && bytes[at] != '\r') ++at;
    } else {
      break;
    }
  }
  return at;
}

bool IsBinaryAnyMap(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 2 && bytes[0] == 'P' && (bytes[1] == '5' || bytes[1] == '6');
}

// Reads the header's three numbers; at ends just past the last digit. False
// when a number has more digits than an int is sure to hold.
bool ReadNumbers(const std::vector<uint8_t>& bytes, size_t& at, uint32_t (&numbers)[Numbers]) {
  at = 2;
  for (uint32_t& number : numbers) {
    at = SkipBlanks(bytes, at);
    const size_t start = at;
    number = 0;
    for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
      if (at - start == MostDigits) return false;
      number = number * 10 + (bytes[at] - '0');
    }
  }
  return true;
}

}  // namespace

PnmHeader CheckPnmHeader(const std::vector<uint8_t>& bytes) {
  if (!IsBinaryAnyMap(bytes)) return PnmHeader::NotPnm;
  size_t at = 0;
  uint32_t numbers[Numbers];
  if (!ReadNumbers(bytes, at, numbers)) return PnmHeader::NumberTooLong;
  return numbers[2] > Largest8Bit ? PnmHeader::SixteenBitSamples : PnmHeader::Fine;
}

bool PnmEndsBeforeItsPixels(const std::vector<uint8_t>& bytes) {
  size_t at = 0;
  uint32_t numbers[Numbers];
  if (!IsBinaryAnyMap(bytes) || !ReadNumbers(bytes, at, numbers)) return false;
  const uint64_t channels = bytes[1] == '5' ? 1 : 3;
  const uint64_t pixelBytes = uint64_t{numbers[0]} * numbers[1] * channels;
  return bytes.size() < at + 1 + pixelBytes;  // one blank ends the header
}
