// The formats with no reference decoder at hand, through a copy of stb_image
// of this file's own that decodes only those: JPEG and PNG go to libjpeg and
// libpng, and no other format reaches stb's decoders for them, whatever a
// file's first bytes say.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_HDR
#define STBI_ONLY_PNM
#define STBI_NO_STDIO
#include <stb_image.h>

#include <climits>
#include <memory>
#include <string>

#include "platform/image/hdr_scanlines.h"
#include "platform/image/image_decoders.h"
#include "platform/image/pixel_extent.h"
#include "platform/image/pnm_header.h"

namespace {

std::string StbFailure() { return NotAnImage("stb", stbi_failure_reason()); }

}  // namespace

bool DecodeWithStb(const std::vector<uint8_t>& bytes, ImageLimits limits, DecodedImage& image,
                   std::string& reason) {
  if (bytes.size() > INT_MAX) {
    reason = "not an image (file too large)";
    return false;
  }
  const int length = static_cast<int>(bytes.size());
  const PnmHeader pnm = CheckPnmHeader(bytes);
  if (pnm == PnmHeader::NumberTooLong || pnm == PnmHeader::SixteenBitSamples) {
    reason = pnm == PnmHeader::NumberTooLong
                 ? "not an image (a number in its PGM or PPM header has more than 9 digits)"
                 : "not an image (PGM and PPM files of 16-bit samples are not read)";
    return false;
  }
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
    reason = StbFailure();
    return false;
  }
  // stb takes a BMP's height of -2^31 as it stands.
  if (width <= 0 || height <= 0) {
    reason = "not an image (its header gives a size of " + std::to_string(width) + "x" +
             std::to_string(height) + ")";
    return false;
  }
  if (!CheckImageSize(static_cast<uint64_t>(width), static_cast<uint64_t>(height), limits, reason))
    return false;
  if (EndsBeforeItsPixels(bytes, static_cast<uint32_t>(width), static_cast<uint32_t>(height))) {
    reason = "not an image (the file ends before its pixels do)";
    return false;
  }
  if (HdrScanlinesRunPastEnd(bytes, static_cast<uint32_t>(width), static_cast<uint32_t>(height))) {
    reason = "not an image (an HDR scanline runs past the end of the file)";
    return false;
  }
  const std::unique_ptr<stbi_uc, void (*)(void*)> rgba(
      stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4), stbi_image_free);
  if (!rgba) {
    reason = StbFailure();
    return false;
  }
  image.width = static_cast<uint32_t>(width);
  image.height = static_cast<uint32_t>(height);
  image.hasAlpha = channels == 2 || channels == 4;
  image.bgra.resize(size_t{image.width} * image.height * 4);
  for (size_t i = 0; i < image.bgra.size(); i += 4) {
    image.bgra[i] = rgba.get()[i + 2];
    image.bgra[i + 1] = rgba.get()[i + 1];
    image.bgra[i + 2] = rgba.get()[i];
    image.bgra[i + 3] = image.hasAlpha ? rgba.get()[i + 3] : 255;
  }
  return true;
}
