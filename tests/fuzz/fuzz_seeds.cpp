// Writes the seeds the fixtures and Materials lack:
//   fuzz-seeds <mesh-dir> <image-dir> <mesh.x>...
// every given text or binary mesh again in its compressed encoding (tzip or
// bzip), the cube with 64-bit floats, small images in each format stb
// writes, at sizes that end mip chains oddly (1 by 1, 3 by 5, 17 by 2), a
// progressive JPEG with stray bytes, and DDS files of each layout the
// reader takes, with one level and with all.
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/format_layout.h"
#include "texture_fixtures.h"
#include "xfile_test_util.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteCompressed(const fs::path& mesh, const fs::path& folder) {
  const std::vector<uint8_t> bytes = Read(mesh);
  if (bytes.size() < 16) return;
  const std::string format(bytes.begin() + 8, bytes.begin() + 12);
  const char* packed = format == "txt " ? "tzip" : format == "bin " ? "bzip" : nullptr;
  if (!packed) return;
  // Small blocks, so that a short seed still has several of them.
  Write(folder / (mesh.stem().string() + "." + packed + ".x"),
        xtest::Compress(bytes, packed, 4096));
}

std::vector<uint8_t> Pattern(int width, int height, int channels) {
  std::vector<uint8_t> pixels(size_t(width) * height * channels);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37 + i / 7);
  return pixels;
}

void WriteImages(const fs::path& folder) {
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{1, 1}, Size{3, 5}, Size{17, 2}}) {
    for (int channels = 1; channels <= 4; ++channels) {
      const std::vector<uint8_t> pixels = Pattern(size.width, size.height, channels);
      const std::string stem =
          (folder / (std::to_string(size.width) + "x" + std::to_string(size.height) + "-" +
                     std::to_string(channels)))
              .string();
      const int w = size.width, h = size.height;
      stbi_write_png((stem + ".png").c_str(), w, h, channels, pixels.data(), w * channels);
      stbi_write_bmp((stem + ".bmp").c_str(), w, h, channels, pixels.data());
      stbi_write_tga((stem + ".tga").c_str(), w, h, channels, pixels.data());
      stbi_write_jpg((stem + ".jpg").c_str(), w, h, channels, pixels.data(), 80);
      stbi_write_hdr((stem + ".hdr").c_str(), w, h, channels,
                     std::vector<float>(pixels.begin(), pixels.end()).data());
    }
  }
}

void WriteDdsFiles(const fs::path& folder) {
  const D3DFORMAT formats[] = {D3DFMT_DXT1,     D3DFMT_DXT3,     D3DFMT_DXT5,
                               D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R8G8B8,
                               D3DFMT_R5G6B5,   D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4};
  for (const D3DFORMAT format : formats) {
    for (const uint32_t levels : {1u, 5u}) {  // one, and the whole chain of 17 by 2
      size_t bytes = 0;
      for (uint32_t level = 0; level < levels; ++level)
        bytes += size_t{RowBytes(format, std::max(1u, 17u >> level))} *
                 RowCount(format, std::max(1u, 2u >> level));
      const std::vector<uint8_t> file = fixtures::DdsBytes(
          fixtures::DdsHeaderFor(format, 17, 2, levels), Pattern(int(bytes), 1, 1));
      Write(folder / ("17x2-" + std::to_string(format) + "-" + std::to_string(levels) + ".dds"),
            file);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: fuzz-seeds <mesh-dir> <image-dir> <mesh.x>...\n");
    return 1;
  }
  const fs::path meshes = argv[1], images = argv[2];
  fs::create_directories(meshes);
  fs::create_directories(images);
  for (int i = 3; i < argc; ++i) WriteCompressed(argv[i], meshes);
  Write(meshes / "cube_bin64.x", xtest::BinaryCube("xof 0303bin 0064"));
  WriteImages(images);
  Write(images / "17x2-3-progressive.jpg",
        fixtures::WithStrayBytes(fixtures::ProgressiveJpeg(Read(images / "17x2-3.jpg"))));
  WriteDdsFiles(images);
  return 0;
}
