// Writes the seeds the fixtures and Materials lack:
//   fuzz-seeds <mesh-dir> <image-dir> <mesh.x>...
// every given text or binary mesh again in its compressed encoding (tzip or
// bzip), the cube with 64-bit floats, and small images in each format stb
// writes, at sizes that end mip chains oddly (1 by 1, 3 by 5, 17 by 2).
#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../unit/xfile/xfile_test_util.h"

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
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
  Write(folder / (mesh.stem().string() + "." + packed + ".x"), xtest::Compress(bytes, packed, 4096));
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
      const std::string stem = (folder / (std::to_string(size.width) + "x" + std::to_string(size.height) +
                                          "-" + std::to_string(channels))).string();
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
  return 0;
}
