/*
 * Holds the size check and the error wording that the decoders share, so that their refusals read
 * alike.
 */
#include "platform/image/image_decoders.h"

#include <cstdio>

namespace {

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
  // Both sides are within 32-bit limits by now, so the 64-bit product cannot wrap.
  if (width * height > MaxImagePixels) {
    reason = "the image is " + SizeText(width, height) + ", more than " +
             std::to_string(MaxImagePixels) + " pixels";
    return false;
  }
  return true;
}

std::string NotAnImage(const char* library, const char* message) {
  std::string out = std::string("not an image (") + library + ": ";
  for (; *message; ++message) {
    // Through unsigned char, bytes from 0x80 up stay positive and print as two hex digits.
    const auto byte = static_cast<unsigned char>(*message);
    if (byte >= 0x20 && byte < 0x7F) {
      out += *message;
    } else {
      // Room for the backslash, the x, two digits and the terminating NUL; a line break becomes
      // \x0A.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return out + ")";
}
