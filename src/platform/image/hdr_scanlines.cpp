#include "platform/image/hdr_scanlines.h"

#include <cstddef>
#include <string_view>

namespace {

constexpr uint32_t NarrowestEncoded = 8;  // narrower or much wider scanlines are stored flat
constexpr uint32_t WidestEncoded = 32767;
constexpr int Channels = 4;  // R, G, B and the shared exponent, each its own runs
constexpr uint8_t RunFlag = 128;

bool StartsWith(const std::vector<uint8_t>& bytes, std::string_view text) {
  return bytes.size() >= text.size() &&
         std::string_view(reinterpret_cast<const char*>(bytes.data()), text.size()) == text;
}

// Where the line starting at `at` ends: just past its line break, or at the
// end of the file.
size_t NextLine(const std::vector<uint8_t>& bytes, size_t at) {
  while (at < bytes.size() && bytes[at++] != '\n') {
  }
  return at;
}

// The first pixel byte, found as the decoder finds it: after the signature
// line, the header's lines up to one that is empty or starts with a NUL byte
// (the decoder reads lines as C strings), and the size line.
size_t PixelsStart(const std::vector<uint8_t>& bytes) {
  size_t at = NextLine(bytes, 0);
  while (at < bytes.size()) {
    const bool headerEnds = bytes[at] == '\n' || bytes[at] == 0;
    at = NextLine(bytes, at);
    if (headerEnds) break;
  }
  return NextLine(bytes, at);
}

enum class Channel { Filled, Refused, PastEnd };

// One channel of one scanline: runs of a value and dumps of bytes until the
// scanline is full, or until the decoder refuses a count too long for it.
Channel ReadChannel(const std::vector<uint8_t>& bytes, size_t& at, uint32_t width) {
  uint32_t filled = 0;
  while (filled < width) {
    if (at >= bytes.size()) return Channel::PastEnd;
    uint32_t count = bytes[at++];
    const bool run = count > RunFlag;
    if (run) count -= RunFlag;
    if (count > width - filled) return Channel::Refused;
    filled += count;
    at += run ? 1 : count;
  }
  return Channel::Filled;
}

}  // namespace

bool HdrScanlinesRunPastEnd(const std::vector<uint8_t>& bytes, uint32_t width, uint32_t height) {
  if (!StartsWith(bytes, "#?RADIANCE\n") && !StartsWith(bytes, "#?RGBE\n")) return false;
  if (width < NarrowestEncoded || width > WidestEncoded) return false;
  size_t at = PixelsStart(bytes);
  for (uint32_t row = 0; row < height; ++row) {
    // A scanline starts 2, 2, then its width in 15 bits; anything else
    // makes the decoder read the rest as flat pixels, which always ends.
    if (at + 4 > bytes.size() || bytes[at] != 2 || bytes[at + 1] != 2 || (bytes[at + 2] & 0x80))
      return false;
    if ((uint32_t{bytes[at + 2]} << 8 | bytes[at + 3]) != width) return false;
    at += 4;
    for (int channel = 0; channel < Channels; ++channel) {
      const Channel read = ReadChannel(bytes, at, width);
      if (read != Channel::Filled) return read == Channel::PastEnd;
    }
  }
  return false;
}
