// Helpers for the .X reader tests: a binary token writer, a tzip/bzip compressor (zlib raw deflate
// with the dictionary carried across blocks, as the format's readers expect) and the cube of
// fixtures/cube.x written in binary with them.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/xfile/xfile.h"

namespace xtest {

// Builds .X files in memory for the reader tests and hands them to the reader. A BinWriter starts
// with the header and grows one byte vector token by token; BinaryCube uses it to write a whole
// mesh. Compress takes such a finished file and packs its body block by block, while Read passes a
// byte vector to xfile::ReadMeshFromMemory. ReadFixture gives the same kind of vector from a file
// on disk.
inline std::vector<uint8_t> Bytes(const std::string& s) {
  return std::vector<uint8_t>(s.begin(), s.end());
}

inline std::vector<uint8_t> ReadFixture(const std::string& name) {
  std::ifstream in(std::string(XFILE_FIXTURES) + "/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("missing fixture " + name);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Binary .X writer: each call appends one token (with its record).
class BinWriter {
 public:
  // Characters 12 to 15 of the header choose the width of the numbers Floats writes: "0064" gives
  // 8 bytes, anything else 4. A header shorter than 12 characters makes substr throw.
  explicit BinWriter(const std::string& header = "xof 0303bin 0032") {
    bytes_.assign(header.begin(), header.end());
    floatBytes_ = header.substr(12, 4) == "0064" ? 8 : 4;
  }
  BinWriter& W16(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  BinWriter& W32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  BinWriter& Raw(const std::string& s) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    return *this;
  }
  BinWriter& Name(const std::string& s) {
    return W16(1).W32(static_cast<uint32_t>(s.size())).Raw(s);
  }
  // terminator: 2 = WORD ';' (observed), 4 = DWORD ';' (documented), 0 = none.
  BinWriter& String(const std::string& s, int terminator = 2) {
    W16(2).W32(static_cast<uint32_t>(s.size())).Raw(s);
    if (terminator == 2) W16(0x14);
    if (terminator == 4) W32(0x14);
    return *this;
  }
  BinWriter& Integer(uint32_t v) { return W16(3).W32(v); }
  BinWriter& Guid() {
    W16(5);
    for (int i = 0; i < 16; ++i) bytes_.push_back(static_cast<uint8_t>(0x10 + i));
    return *this;
  }
  BinWriter& Ints(const std::vector<uint32_t>& v) {
    W16(6).W32(static_cast<uint32_t>(v.size()));
    for (uint32_t x : v) W32(x);
    return *this;
  }
  // The count is of numbers, not bytes, and each number is narrowed to float unless the header
  // asked for 64 bits.
  BinWriter& Floats(const std::vector<double>& v) {
    W16(7).W32(static_cast<uint32_t>(v.size()));
    for (double x : v) {
      if (floatBytes_ == 8) {
        // memcpy takes the bit pattern without breaking the aliasing rules; the low half goes
        // first to keep the whole number little-endian.
        uint64_t bits;
        std::memcpy(&bits, &x, 8);
        W32(static_cast<uint32_t>(bits)).W32(static_cast<uint32_t>(bits >> 32));
      } else {
        float f = static_cast<float>(x);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        W32(bits);
      }
    }
    return *this;
  }
  BinWriter& Open() { return W16(0x0A); }
  BinWriter& Close() { return W16(0x0B); }
  BinWriter& Semicolon() { return W16(0x14); }
  BinWriter& Comma() { return W16(0x13); }
  BinWriter& Token(uint16_t t) { return W16(t); }
  BinWriter& Ref(const std::string& name) { return Open().Name(name).Close(); }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
  int floatBytes_ = 4;
};

// Compresses an uncompressed .X file (header + body) into tzip/bzip form: the header with `format`,
// the DWORD size of the whole uncompressed file, then blocks of at most `blockSize` bytes of body
// each, every block deflated raw with the previous 32 KiB of body as its dictionary (when
// `carryDictionary`).
inline std::vector<uint8_t> Compress(const std::vector<uint8_t>& file, const char* format,
                                     size_t blockSize = 32768, bool carryDictionary = true) {
  // The header keeps its length: bytes 8 to 11 are replaced, so "xof 0303bin 0032" with "bzip"
  // becomes "xof 0303bzip0032". The file must hold at least 16 bytes and format at least four
  // characters.
  std::vector<uint8_t> out(file.begin(), file.begin() + 16);
  std::memcpy(out.data() + 8, format, 4);
  const uint32_t total = static_cast<uint32_t>(file.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(total >> (8 * i)));
  const uint8_t* body = file.data() + 16;
  const size_t bodySize = file.size() - 16;
  z_stream z{};
  // Window bits of -15 mean raw deflate with a 32 KiB window, without zlib's header and checksum.
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  for (size_t pos = 0; pos < bodySize; pos += blockSize) {
    const size_t n = std::min(blockSize, bodySize - pos);
    // Each block is a finished deflate stream of its own. The reset also drops the dictionary, so
    // it must be set again after this and before deflate.
    deflateReset(&z);
    if (carryDictionary && pos > 0) {
      // With blocks of 20000 bytes, the second block gets the 20000 bytes before it, and the
      // third, at 40000, the 32768 from 7232 on.
      const size_t dict = std::min<size_t>(pos, 32768);
      deflateSetDictionary(&z, body + pos - dict, static_cast<uInt>(dict));
    }
    // deflateBound leaves room for the whole block, so one call with Z_FINISH can reach the end of
    // the stream.
    std::vector<uint8_t> packed(deflateBound(&z, n) + 16);
    z.next_in = const_cast<Bytef*>(body + pos);
    z.avail_in = static_cast<uInt>(n);
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    packed.resize(z.total_out);
    // The stored size includes the two bytes C and K: 100 deflated bytes are recorded as 102. Both
    // sizes must fit the 16-bit fields written below.
    const uint32_t packedSize = static_cast<uint32_t>(packed.size() + 2);
    if (n > 0xFFFF || packedSize > 0xFFFF) throw std::runtime_error("block too large");
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.push_back(static_cast<uint8_t>(packedSize));
    out.push_back(static_cast<uint8_t>(packedSize >> 8));
    out.push_back('C');
    out.push_back('K');
    out.insert(out.end(), packed.begin(), packed.end());
  }
  deflateEnd(&z);
  return out;
}

// The cube of fixtures/cube.x in binary (1,360 bytes with 32-bit floats).
inline std::vector<uint8_t> BinaryCube(const std::string& header = "xof 0303bin 0032") {
  BinWriter w(header);
  w.Name("Material").Name("RedPaint").Open();
  w.Floats({1, 0, 0, 1, 20, 1, 1, 1, 0, 0, 0});
  w.Close();
  w.Name("Frame").Name("Box").Open();
  w.Name("FrameTransformMatrix").Open();
  w.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2, 0, 1});
  w.Close();
  w.Name("Mesh").Name("BoxMesh").Open();
  w.Ints({24});
  w.Floats({-1, 1,  -1, 1,  1,  -1, 1,  -1, -1, -1, -1, -1,   // front
            1,  1,  1,  -1, 1,  1,  -1, -1, 1,  1,  -1, 1,    // back
            -1, 1,  1,  -1, 1,  -1, -1, -1, -1, -1, -1, 1,    // left
            1,  1,  -1, 1,  1,  1,  1,  -1, 1,  1,  -1, -1,   // right
            -1, 1,  1,  1,  1,  1,  1,  1,  -1, -1, 1,  -1,   // top
            -1, -1, -1, 1,  -1, -1, 1,  -1, 1,  -1, -1, 1});  // bottom
  // The face count, then for each face its corner count and vertex numbers. Faces share no
  // vertices, so face 2 gives 4, 8, 9, 10, 11.
  std::vector<uint32_t> faces = {6};
  for (uint32_t f = 0; f < 6; ++f) {
    faces.push_back(4);
    for (uint32_t k = 0; k < 4; ++k) faces.push_back(f * 4 + k);
  }
  w.Ints(faces);
  w.Name("MeshNormals").Open();
  w.Ints({6});
  w.Floats({0, 0, -1, 0, 0, 1, -1, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0});
  // Same layout, but the numbers point into the six normals: the four corners of face 2 each name
  // normal 2.
  std::vector<uint32_t> nfaces = {6};
  for (uint32_t f = 0; f < 6; ++f) {
    nfaces.push_back(4);
    for (uint32_t k = 0; k < 4; ++k) nfaces.push_back(f);
  }
  w.Ints(nfaces);
  w.Close();
  w.Name("MeshTextureCoords").Open();
  w.Ints({24});
  std::vector<double> uv;
  for (int f = 0; f < 6; ++f) uv.insert(uv.end(), {0, 0, 1, 0, 1, 1, 0, 1});
  w.Floats(uv);
  w.Close();
  w.Name("MeshMaterialList").Open();
  // Two materials for six faces: the first four faces take material 0, Crate, written in place;
  // top and bottom take 1, the RedPaint defined at the start and referred to by name.
  w.Ints({2, 6, 0, 0, 0, 0, 1, 1});
  w.Name("Material").Name("Crate").Open();
  w.Floats({1, 1, 1, 1, 10, 0.2, 0.2, 0.2, 0, 0, 0});
  w.Name("TextureFilename").Open().String("crate.png").Close();
  w.Close();
  w.Ref("RedPaint");
  w.Close().Close().Close();
  return w.bytes();
}

inline bool Read(const std::vector<uint8_t>& bytes, xfile::Mesh& mesh, std::string& error,
                 const std::string& name = "test.x") {
  return xfile::ReadMeshFromMemory(bytes.data(), bytes.size(), name, mesh, error);
}

}  // namespace xtest
