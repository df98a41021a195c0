// Internal pieces of the .X reader: the token source interface that the text and binary encodings
// implement, and the decompressor. Not part of the library's interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace xfile {
namespace detail {

// Thrown inside the reader; ReadMeshFromMemory turns it into its error line. `what()` is the whole
// line.
class ParseError : public std::runtime_error {
 public:
  explicit ParseError(const std::string& line) : std::runtime_error(line) {}
};

enum class Tok {
  End,       // end of the body
  Name,      // a word (text) or TOKEN_NAME (binary)
  OBrace,    // {
  CBrace,    // }
  Guid,      // text '<', binary TOKEN_GUID
  String,    // quoted string / TOKEN_STRING
  Number,    // binary integer or float data (text numbers are words, kind Name)
  Template,  // the 'template' keyword / TOKEN_TEMPLATE
  // Binary primitive-type token (TOKEN_WORD..TOKEN_ARRAY) standing where a name may stand.
  TypeWord,
  Other,  // any other punctuation
};

// A stream of tokens over one body. Separators (',' and ';') never reach the parser: they are
// skipped everywhere, so separators never change what is read. Every failing operation throws
// ParseError with "<name>: <where>: <message>".
class Source {
 public:
  virtual ~Source() = default;
  // Kind of the next token, without consuming it.
  virtual Tok Peek() = 0;
  // Consumes the next token, whatever it is (used for braces and punctuation).
  virtual void Consume() = 0;
  // Reads a word / NAME token as a name. Throws unless Peek() == Tok::Name.
  virtual std::string ReadName(const char* what) = 0;
  // Reads the next value; throws "expected <what>" when there is none.
  virtual uint32_t ReadUInt(const char* what) = 0;
  virtual double ReadFloat(const char* what) = 0;
  virtual std::string ReadString(const char* what) = 0;
  // Consumes a GUID (Peek() == Tok::Guid).
  virtual void SkipGuid() = 0;
  // With the opening '{' already consumed: skips everything up to and including the matching '}'.
  virtual void SkipToCloseBrace(const std::string& objectWhat) = 0;
  // Throws unless `count` items, each of `intsPerItem` integers and `floatsPerItem` floats, can
  // possibly follow in the rest of the body (binary: 4 bytes per integer, 4 or 8 per float; text: 2
  // characters per value).
  virtual void CheckCount(uint64_t count, uint64_t intsPerItem, uint64_t floatsPerItem,
                          const char* what) = 0;
  // "line N" / "byte offset N" of the next token.
  virtual std::string Where() = 0;
  // Short description of the next token for "found ..." (e.g. "'}'", "end of file", "word 'abc'").
  virtual std::string Describe() = 0;
  // The text of the next token when it is a text word, else empty (binary names are never numbers).
  virtual std::string PeekWord() = 0;
  // "line N" / "byte offset N" for a location recorded by the Read* functions.
  virtual std::string Format(uint64_t mark) const = 0;

  // Fails at the location of the value, name or string read last.
  [[noreturn]] void FailAtLast(const std::string& message) {
    throw ParseError(name_ + ": " + Format(lastMark_) + ": " + message);
  }

  [[noreturn]] void Fail(const std::string& message) {
    throw ParseError(name_ + ": " + Where() + ": " + message);
  }
  [[noreturn]] void Expected(const std::string& what) {
    Fail("expected " + what + ", found " + Describe());
  }
  const std::string& name() const { return name_; }

 protected:
  explicit Source(std::string name) : name_(std::move(name)) {}
  std::string name_;
  uint64_t lastMark_ = 0;  // location of the last value read (line or byte offset)
};

// Text body (`txt `, decompressed `tzip`). `firstLine` is the line number of the body's first byte.
std::unique_ptr<Source> MakeTextSource(const uint8_t* data, size_t size, const std::string& name,
                                       int firstLine);
// Binary body (`bin `, decompressed `bzip`). Offsets in messages are `baseOffset` + position in the
// body.
std::unique_ptr<Source> MakeBinarySource(const uint8_t* data, size_t size, const std::string& name,
                                         uint64_t baseOffset, int floatBytes);

// Decompresses a tzip/bzip body: `data`/`size` are the bytes after the 16-byte header (the size
// DWORD and the blocks). Throws ParseError with file byte offsets (`headerSize` + position).
std::vector<uint8_t> Decompress(const uint8_t* data, size_t size, const std::string& name,
                                uint64_t headerSize);

bool EqualsNoCase(const std::string& a, const char* b);

}  // namespace detail
}  // namespace xfile
