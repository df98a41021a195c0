// Portable float maps: "PF" (colour) or "Pf" (grey), the width and height,
// a scale whose sign gives the byte order, then 32-bit floats, bottom row
// first. The floats map to 8 bits as stb_image maps Radiance HDR (gamma 2.2,
// clamped), so both floating-point formats look alike.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/image/image_decoders.h"

namespace {

// The next whitespace-separated word from `at`, which it moves past the word
// and the one whitespace byte after it.
std::string Word(const std::vector<uint8_t>& bytes, size_t& at) {
  while (at < bytes.size() && std::isspace(bytes[at])) ++at;
  std::string word;
  while (at < bytes.size() && !std::isspace(bytes[at]) && word.size() < 32)
    word += char(bytes[at++]);
  if (at < bytes.size()) ++at;
  return word;
}

bool Count(const std::string& word, uint64_t& value) {
  if (word.empty() || word.size() > 9 ||
      !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  value = std::stoull(word);
  return true;
}

float FloatAt(const uint8_t* at, bool littleEndian) {
  uint8_t ordered[4];
  for (int i = 0; i < 4; ++i) ordered[i] = littleEndian ? at[i] : at[3 - i];
  float value;
  std::memcpy(&value, ordered, 4);
  return value;
}

uint8_t ToByte(float value) {
  if (!(value > 0)) return 0;  // negative and NaN
  const float mapped = std::pow(value, 1.0f / 2.2f) * 255.0f + 0.5f;
  return mapped >= 255.0f ? 255 : static_cast<uint8_t>(mapped);
}

bool Refuse(std::string& reason, const std::string& why) {
  reason = "not an image (PFM: " + why + ")";
  return false;
}

}  // namespace

bool IsPfm(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 3 && bytes[0] == 'P' && (bytes[1] == 'F' || bytes[1] == 'f') &&
         std::isspace(bytes[2]);
}

bool DecodePfm(const std::vector<uint8_t>& bytes, ImageLimits limits, DecodedImage& image,
               std::string& reason) {
  size_t at = 2;
  const int channels = bytes[1] == 'F' ? 3 : 1;
  uint64_t width = 0, height = 0;
  if (!Count(Word(bytes, at), width) || !Count(Word(bytes, at), height) || !width || !height)
    return Refuse(reason, "no width and height after the signature");
  if (!CheckImageSize(width, height, limits, reason)) return false;
  const std::string scaleWord = Word(bytes, at);
  char* end = nullptr;
  const float scale = std::strtof(scaleWord.c_str(), &end);
  if (scaleWord.empty() || *end || !std::isfinite(scale) || scale == 0)
    return Refuse(reason, "the scale \"" + scaleWord.substr(0, 16) + "\" is not a non-zero number");
  const uint64_t needed = width * height * channels * 4;
  if (bytes.size() - at < needed) {
    return Refuse(reason, "the file ends after " + std::to_string(bytes.size()) + " bytes, but a " +
                              std::to_string(width) + "x" + std::to_string(height) + " map needs " +
                              std::to_string(at + needed));
  }
  image.width = static_cast<uint32_t>(width);
  image.height = static_cast<uint32_t>(height);
  image.hasAlpha = false;
  image.bgra.resize(size_t(width * height * 4));
  for (uint64_t y = 0; y < height; ++y) {
    const uint8_t* row = bytes.data() + at + (height - 1 - y) * width * channels * 4;
    for (uint64_t x = 0; x < width; ++x) {
      uint8_t* out = image.bgra.data() + (y * width + x) * 4;
      for (int c = 0; c < 3; ++c) {
        const int channel = channels == 3 ? c : 0;
        out[2 - c] =
            ToByte(std::fabs(scale) * FloatAt(row + (x * channels + channel) * 4, scale < 0));
      }
      out[3] = 255;
    }
  }
  return true;
}
