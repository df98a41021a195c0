// texture-fixtures: writes a test texture made from one of ours.
//
//   texture-fixtures progressive-jpeg IN.jpg OUT.jpg   progressive, with stray bytes
//   texture-fixtures dxt1-dds IN OUT.dds [--cube]      DXT1 with its full mip chain
//                                                      (--cube: the six faces of a cube map)
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_path.h"
#include "platform/image/image_file.h"
#include "platform/image/mip_chain.h"
#include "texture_fixtures.h"

namespace {

constexpr uint32_t CubeMapAllFaces = 0x200 | 0xFC00;

int Usage() {
  std::fprintf(stderr,
               "usage: texture-fixtures progressive-jpeg IN.jpg OUT.jpg\n"
               "       texture-fixtures dxt1-dds IN OUT.dds [--cube]\n");
  return 2;
}

// Returns an empty vector when the image cannot be decoded, which main takes as failure.
std::vector<uint8_t> Dxt1Dds(const std::vector<uint8_t>& image, bool cube, std::string& error) {
  DecodedImage decoded;
  if (!DecodeImage(image, 1u << 14, 1u << 14, decoded, error)) return {};
  std::vector<uint8_t> levels;
  uint32_t width = decoded.width, height = decoded.height, count = 0;
  std::vector<uint8_t> bgra = decoded.bgra;
  while (true) {
    const std::vector<uint8_t> blocks = fixtures::EncodeDxt1(width, height, bgra);
    levels.insert(levels.end(), blocks.begin(), blocks.end());
    ++count;
    // Tested after encoding, so the 1x1 level is included: 8x2 gives 8x2, 4x1, 2x1 and 1x1, a
    // count of 4.
    if (width == 1 && height == 1) break;
    const uint32_t halfWidth = std::max(1u, width / 2), halfHeight = std::max(1u, height / 2);
    // Each level is made from the one before it. The old width and height are still needed here,
    // so they change only afterwards.
    bgra = HalveImage(width, height, bgra, halfWidth, halfHeight);
    width = halfWidth;
    height = halfHeight;
  }
  // The decoded size, since `width` and `height` have shrunk to 1 by now.
  fixtures::DdsHeader header =
      fixtures::DdsHeaderFor(D3DFMT_DXT1, decoded.width, decoded.height, count);
  std::vector<uint8_t> faces = levels;
  if (cube) {
    header.caps |= 0x8;
    header.caps2 = CubeMapAllFaces;
    // The copy above is already the first face, so five more follow, each with its whole mip chain
    // before the next face begins. All six show the same picture.
    for (int face = 1; face < 6; ++face) faces.insert(faces.end(), levels.begin(), levels.end());
  }
  return fixtures::DdsBytes(header, faces);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string command = argv[1];
  const bool cube = argc == 5 && std::strcmp(argv[4], "--cube") == 0;
  // A fifth argument must be exactly --cube; anything else is refused before a file is read or
  // written.
  if ((command != "progressive-jpeg" && command != "dxt1-dds") || (argc == 5 && !cube) || argc > 5)
    return Usage();
  std::vector<uint8_t> input;
  std::string error;
  if (!ReadWholeFile(argv[2], input, error)) {
    std::fprintf(stderr, "texture-fixtures: %s\n", error.c_str());
    return 1;
  }
  // The progressive step has to come first, because WithStrayBytes looks for a progressive frame
  // header and a second scan. A libjpeg error there aborts the program, so `error` is filled only
  // on the DXT1 path.
  const std::vector<uint8_t> output =
      command == "dxt1-dds" ? Dxt1Dds(input, cube, error)
                            : fixtures::WithStrayBytes(fixtures::ProgressiveJpeg(input));
  if (output.empty()) {
    std::fprintf(stderr, "texture-fixtures: %s: %s\n", argv[2], error.c_str());
    return 1;
  }
  std::FILE* file = std::fopen(argv[3], "wb");
  bool written = file && std::fwrite(output.data(), 1, output.size(), file) == output.size();
  // The close comes first in the condition so that it runs even after a short write. Its result
  // counts because buffered bytes may reach the disk only then.
  if (file) written = std::fclose(file) == 0 && written;
  if (!written) {
    std::fprintf(stderr, "texture-fixtures: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
