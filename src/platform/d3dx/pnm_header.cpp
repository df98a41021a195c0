/*
 * Walks the three numbers of a binary PGM or PPM header, skipping blanks and comments before each,
 * and sorts the file by what it finds. DecodeWithStb calls it before stb sees the bytes and
 * refuses the two bad outcomes.
 */
#include "platform/d3dx/pnm_header.h"

#include <cstddef>

namespace {

constexpr size_t kMostDigits = 9;  // any number of 9 digits fits an int
constexpr int kNumbers = 3;        // width, height, largest value
constexpr uint32_t kLargest8Bit = 255;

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

}  // namespace

PnmHeader CheckPnmHeader(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6'))
    return PnmHeader::NotPnm;
  size_t at = 2;
  uint32_t largest = 0;
  for (int number = 0; number < kNumbers; ++number) {
    at = SkipBlanks(bytes, at);
    const size_t start = at;
    largest = 0;
    for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9'; ++at) {
      // Tested before the digit is added, so 999999999 passes and a tenth digit, even after
      // leading zeros, does not.
      if (at - start == kMostDigits) return PnmHeader::NumberTooLong;
      largest = largest * 10 + (bytes[at] - '0');
    }
  }
  // largest restarts at 0 for each number, so here it holds the third; a missing number counts as
  // 0.
  return largest > kLargest8Bit ? PnmHeader::SixteenBitSamples : PnmHeader::Fine;
}
