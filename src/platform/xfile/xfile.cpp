// The .X reader's entry points: the 16-byte header checked, the body decompressed where the format
// says so, then read by the text or binary token source, parsed and built into the merged mesh.
#include "platform/xfile/xfile.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/file_path.h"
#include "platform/xfile/xfile_internal.h"
#include "platform/xfile/xfile_mesh_builder.h"
#include "platform/xfile/xfile_parser.h"

namespace xfile {
namespace {

using detail::ParseError;
using detail::Source;

bool Digits(const uint8_t* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  return true;
}

// Makes raw header bytes printable for a message: a line feed becomes \x0A. Bytes from 0x80 up are
// escaped whether char is signed or not, as they fail one of the two range tests.
std::string Quote(const uint8_t* p, size_t n) {
  std::string s = "\"";
  for (size_t i = 0; i < n; ++i) {
    const char c = static_cast<char>(p[i]);
    if (c >= 0x20 && c < 0x7F) {
      s.push_back(c);
    } else {
      static const char* hex = "0123456789ABCDEF";
      s += "\\x";
      s.push_back(hex[(p[i] >> 4) & 15]);
      s.push_back(hex[p[i] & 15]);
    }
  }
  return s + "\"";
}

constexpr size_t HeaderSize = 16;

// What the header says of the body.
struct Format {
  bool text;        // txt or tzip, else bin or bzip
  bool compressed;  // tzip or bzip
  int floatBytes;   // 4 or 8; 0 where a text body leaves it unsaid
};

// Checks the 16-byte header: "xof ", major version 03, two minor digits, the format, the float
// size. Throws ParseError at the first field that is wrong.
Format CheckFileHeader(const uint8_t* data, size_t size, const std::string& name) {
  auto fail = [&](size_t offset, const std::string& message) -> void {
    throw ParseError(name + ": byte offset " + std::to_string(offset) + ": " + message);
  };
  if (size == 0)
    throw ParseError(name + ": empty file, expected the .X header \"xof 0303txt 0032\"");
  if (size < 4 || std::memcmp(data, "xof ", 4) != 0)
    fail(0, "expected the .X magic \"xof \", found " + Quote(data, size < 4 ? size : 4) +
                " (not a .X file)");
  if (size < HeaderSize) fail(size, "expected the rest of the 16-byte header, found end of file");
  if (std::memcmp(data + 4, "03", 2) != 0)
    fail(4, "expected major version 03, found " + Quote(data + 4, 2));
  if (!Digits(data + 6, 2))
    fail(6, "expected a two-digit minor version, found " + Quote(data + 6, 2));
  const uint8_t* format = data + 8;
  const bool text = std::memcmp(format, "txt ", 4) == 0, bin = std::memcmp(format, "bin ", 4) == 0,
             tzip = std::memcmp(format, "tzip", 4) == 0, bzip = std::memcmp(format, "bzip", 4) == 0;
  if (!text && !bin && !tzip && !bzip)
    fail(8, "expected the format txt, bin, tzip or bzip, found " + Quote(format, 4));
  int floatBytes = 0;
  if (std::memcmp(data + 12, "0032", 4) == 0) floatBytes = 4;
  if (std::memcmp(data + 12, "0064", 4) == 0) floatBytes = 8;
  // The float size matters only to binary bodies (text numbers are decimal strings).
  if (floatBytes == 0 && (bin || bzip))
    fail(12, "expected the float size 0032 or 0064, found " + Quote(data + 12, 4));
  return {text || tzip, tzip || bzip, floatBytes};
}

Mesh ReadImpl(const uint8_t* data, size_t size, const std::string& name) {
  const Format format = CheckFileHeader(data, size, name);
  std::vector<uint8_t> inflated;
  const uint8_t* body = data + HeaderSize;
  size_t bodySize = size - HeaderSize;
  if (format.compressed) {
    inflated = detail::Decompress(body, bodySize, name, HeaderSize);
    body = inflated.data();
    bodySize = inflated.size();
  }
  std::unique_ptr<Source> source =
      format.text ? detail::MakeTextSource(body, bodySize, name, 1)
                  : detail::MakeBinarySource(body, bodySize, name, HeaderSize, format.floatBytes);
  return detail::BuildMesh(detail::ParseObjects(*source), name);
}

}  // namespace

bool ReadMeshFromMemory(const uint8_t* data, size_t size, const std::string& name, Mesh& out,
                        std::string& error) {
  try {
    out = ReadImpl(data, size, name);
    error.clear();
    return true;
  } catch (const ParseError& e) {
    error = e.what();
    // One line: names quoted from the file may hold any byte.
    for (char& c : error)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
  } catch (const std::bad_alloc&) {
    error = name + ": out of memory";
  } catch (const std::length_error&) {
    error = name + ": out of memory";
  }
  return false;
}

bool ReadMesh(const std::string& path, Mesh& out, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes, error)) return false;
  // The path also serves as the name that prefixes the error messages.
  return ReadMeshFromMemory(bytes.data(), bytes.size(), path, out, error);
}

}  // namespace xfile
