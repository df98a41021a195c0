// tzip / bzip bodies: a DWORD total size (of the uncompressed file including its 16-byte
// header), then blocks of WORD uncompressed size, WORD compressed size (2 + deflate length), "CK"
// and raw deflate data. The 32 KiB history window carries over from block to block (MSZIP), so each
// block is inflated with the output so far (its last 32 KiB) as the preset dictionary.
#include <zlib.h>

#include <algorithm>

#include "platform/xfile/xfile_internal.h"

namespace xfile {
namespace detail {
namespace {

// 512 MiB, far beyond any mesh of this program.
constexpr uint64_t MaxDecompressed = uint64_t(512) << 20;
constexpr size_t Window = 32768;

class Inflater {
 public:
  Inflater() {
    z_ = z_stream();
    ok_ = inflateInit2(&z_, -15) == Z_OK;
  }
  ~Inflater() {
    if (ok_) inflateEnd(&z_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  bool ok() const { return ok_; }
  z_stream& z() { return z_; }

 private:
  z_stream z_;
  bool ok_ = false;
};

uint32_t Read16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

std::vector<uint8_t> Decompress(const uint8_t* data, size_t size, const std::string& name,
                                uint64_t headerSize) {
  auto fail = [&](uint64_t at, const std::string& message) -> void {
    throw ParseError(name + ": byte offset " + std::to_string(headerSize + at) + ": " + message);
  };
  if (size < 4) fail(size, "expected the DWORD size of the decompressed file, found end of file");
  const uint64_t total = Read32(data);
  // The size counts the 16-byte header too; a smaller value says nothing about the body.
  const bool haveExpected = total >= headerSize;
  const uint64_t expected = haveExpected ? total - headerSize : 0;
  if (haveExpected && expected > MaxDecompressed)
    fail(0, "decompressed size " + std::to_string(total) + " is too large");

  Inflater inflater;
  if (!inflater.ok()) fail(0, "cannot start the decompressor");
  z_stream& z = inflater.z();

  std::vector<uint8_t> out;
  size_t pos = 4;
  int block = 0;
  while (pos < size) {
    if (haveExpected && out.size() >= expected) break;  // anything after the last block is ignored
    const size_t blockStart = pos;
    if (size - pos < 6) {
      // Trailing NULs are ignored; anything else is a truncated block header.
      bool allZero = std::all_of(data + pos, data + size, [](uint8_t b) { return b == 0; });
      if (allZero) break;
      fail(pos, "truncated header of compressed block " + std::to_string(block));
    }
    const uint32_t rawSize = Read16(data + pos);
    const uint32_t packedSize = Read16(data + pos + 2);
    if (packedSize < 2)
      fail(pos + 2, "compressed size " + std::to_string(packedSize) + " of block " +
                        std::to_string(block) + " is smaller than its 'CK' signature");
    if (data[pos + 4] != 'C' || data[pos + 5] != 'K')
      fail(pos + 4, "expected the 'CK' signature of compressed block " + std::to_string(block));
    if (packedSize > size - pos - 4)
      fail(pos, "compressed block " + std::to_string(block) + " of " + std::to_string(packedSize) +
                    " bytes runs past the end of the file");
    if (out.size() + rawSize > MaxDecompressed) fail(pos, "decompressed data is too large");

    if (inflateReset(&z) != Z_OK) fail(pos, "decompressor reset failed");
    if (!out.empty()) {
      const size_t dict = std::min(out.size(), Window);
      if (inflateSetDictionary(&z, out.data() + out.size() - dict, static_cast<uInt>(dict)) != Z_OK)
        fail(pos, "cannot carry the dictionary into compressed block " + std::to_string(block));
    }
    const size_t outStart = out.size();
    out.resize(outStart + rawSize);
    // One spare byte of output room shows a block that produces more than it declares.
    uint8_t spare = 0;
    z.next_in = const_cast<Bytef*>(data + pos + 6);
    z.avail_in = packedSize - 2;
    z.next_out = out.data() + outStart;
    z.avail_out = rawSize;
    int rc = rawSize > 0 ? inflate(&z, Z_FINISH) : Z_BUF_ERROR;
    if (rc != Z_STREAM_END && z.avail_out == 0 && rc != Z_DATA_ERROR && rc != Z_NEED_DICT &&
        rc != Z_MEM_ERROR) {
      // Output room is used up: the stream must end now, producing nothing more.
      z.next_out = &spare;
      z.avail_out = 1;
      rc = inflate(&z, Z_FINISH);
      if (rc == Z_STREAM_END && z.avail_out == 0) rc = Z_BUF_ERROR;  // produced a byte too many
    }
    if (rc != Z_STREAM_END) {
      std::string why =
          z.msg ? z.msg
                : (rc == Z_BUF_ERROR ? "data does not match the declared sizes" : "corrupt data");
      fail(blockStart, "compressed block " + std::to_string(block) + ": " + why);
    }
    if (z.total_out != rawSize)
      fail(blockStart, "compressed block " + std::to_string(block) + " produced " +
                           std::to_string(z.total_out) + " bytes instead of " +
                           std::to_string(rawSize));
    pos += 4 + packedSize;
    ++block;
  }
  if (haveExpected && out.size() < expected)
    fail(size, "compressed data ends after " + std::to_string(out.size()) + " of " +
                   std::to_string(expected) + " decompressed bytes");
  return out;
}

}  // namespace detail
}  // namespace xfile
