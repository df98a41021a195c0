/*
 * Picks a decoder from the file's first bytes and holds the size check and the failure text that
 * decoders share. DecodeImage tries the JPEG, PNG and PFM signatures in turn and leaves whatever
 * matches none of them to DecodeWithStb. The chosen decoder's result and reason go straight back
 * to the caller; no second decoder is tried.
 */
#include "platform/d3dx/image_file.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "platform/d3dx/image_decoders.h"

namespace {

bool StartsWith(const std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> signature) {
  return bytes.size() >= signature.size() &&
         std::equal(signature.begin(), signature.end(), bytes.begin());
}

std::string SizeText(uint64_t width, uint64_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

bool CheckImageSize(uint64_t width, uint64_t height, ImageLimits limits, std::string& reason) {
  if (width > limits.maxWidth || height > limits.maxHeight) {
    reason = "the image is " + SizeText(width, height) +
             ", larger than the device's largest texture (" +
             SizeText(limits.maxWidth, limits.maxHeight) + ")";
    return false;
  }
  // The limits are 32-bit, so after the test above this 64-bit product cannot wrap. 8192x8192 is
  // exactly 2^26 and passes; 8192x8193 is refused.
  if (width * height > kMaxImagePixels) {
    reason = "the image is " + SizeText(width, height) + ", more than " +
             std::to_string(kMaxImagePixels) + " pixels";
    return false;
  }
  return true;
}

std::string NotAnImage(const char* library, const char* message) {
  std::string out = std::string("not an image (") + library + ": ";
  for (; *message; ++message) {
    // Where char is signed, a byte like 0xE9 would be negative and fill the escape with sign bits.
    const auto byte = static_cast<unsigned char>(*message);
    if (byte >= 0x20 && byte < 0x7F) {
      out += *message;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return out + ")";
}

bool DecodeImage(const std::vector<uint8_t>& bytes, uint32_t maxWidth, uint32_t maxHeight,
                 DecodedImage& image, std::string& reason) {
  if (bytes.empty()) {
    reason = "not an image (empty file)";
    return false;
  }
  const ImageLimits limits{maxWidth, maxHeight};
  if (StartsWith(bytes, {0xFF, 0xD8})) return DecodeJpeg(bytes, limits, image, reason);
  if (StartsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}))
    return DecodePng(bytes, limits, image, reason);
  if (IsPfm(bytes)) return DecodePfm(bytes, limits, image, reason);
  return DecodeWithStb(bytes, limits, image, reason);
}
