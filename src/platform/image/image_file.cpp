/*
 * Picks a decoder by the file's first bytes and returns that decoder's verdict unchanged; a file
 * that fails in its chosen decoder is not tried with another.
 */
#include "platform/image/image_file.h"

#include <algorithm>
#include <initializer_list>

#include "platform/image/image_decoders.h"

namespace {

bool StartsWith(const std::vector<uint8_t>& bytes, std::initializer_list<uint8_t> signature) {
  return bytes.size() >= signature.size() &&
         std::equal(signature.begin(), signature.end(), bytes.begin());
}

}  // namespace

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
  // This must stay last: it takes whatever no signature above has claimed, including data that is
  // no image.
  return DecodeWithStb(bytes, limits, image, reason);
}
