// Binary encoding of .X bodies: little-endian WORD tokens, some followed by records.
// Integer and float values are read as streams across INTEGER_LIST / FLOAT_LIST records; every
// record is checked against the bytes that remain before it is used.
#include <cmath>
#include <cstring>

#include "platform/xfile/xfile_internal.h"

namespace xfile {
namespace detail {
namespace {

// Turns a binary .X body into the token stream the Source interface promises. Peek classifies the
// token at the read position and remembers it, Consume steps over it with its record, and the Read
// functions combine the two. Number lists are the exception: once opened, a list is handed out
// value by value, and while values are left it takes precedence over the remembered token. Sizes
// are checked against the bytes that remain before a record is read, and failures leave as
// ParseError with a byte offset.
enum : uint16_t {
  TOKEN_NAME = 1,
  TOKEN_STRING = 2,
  TOKEN_INTEGER = 3,
  TOKEN_GUID = 5,
  TOKEN_INTEGER_LIST = 6,
  TOKEN_FLOAT_LIST = 7,
  TOKEN_OBRACE = 10,
  TOKEN_CBRACE = 11,
  TOKEN_OPAREN = 12,
  TOKEN_DOT = 18,
  TOKEN_COMMA = 19,
  TOKEN_SEMICOLON = 20,
  TOKEN_TEMPLATE = 31,
  TOKEN_WORD = 40,
  TOKEN_ARRAY = 52,
};

// The reader is in one of three states: inside a list (listLeft_ > 0, pos_ at the next value),
// holding a classified token (has_ set, pos_ still at tokStart_), or between tokens (pos_ at the
// next token or separator). has_ is false whenever a list is open, so the two never compete.
class BinarySource final : public Source {
 public:
  BinarySource(const uint8_t* data, size_t size, const std::string& name, uint64_t baseOffset,
               int floatBytes)
      : Source(name), d_(data), n_(size), base_(baseOffset), fb_(floatBytes) {}

  // Classifying does not move pos_ past the token, so repeated calls give the same answer until
  // Consume. Only separators are stepped over here, and record sizes are not checked yet.
  Tok Peek() override {
    if (listLeft_ > 0) return Tok::Number;
    if (has_) return kind_;
    // Separators carry no information in binary data either.
    for (;;) {
      tokStart_ = pos_;
      if (pos_ >= n_) return Set(Tok::End, 0);
      // A token code needs two bytes, so a lone last byte cannot be read as one; a zero is taken
      // as padding.
      if (n_ - pos_ < 2) {
        if (d_[pos_] == 0) return Set(Tok::End, 0);
        FailAt(pos_, "expected a token, found a single trailing byte");
      }
      const uint16_t code = Word16(pos_);
      if (code == TOKEN_COMMA || code == TOKEN_SEMICOLON) {
        pos_ += 2;
        continue;
      }
      if (code == 0) {
        // Trailing NULs end the data quietly; a zero token anywhere else is corruption.
        for (size_t k = pos_; k < n_; ++k)
          if (d_[k] != 0) FailAt(pos_, "unknown token 0x0000");
        return Set(Tok::End, 0);
      }
      switch (code) {
        case TOKEN_NAME:
          return Set(Tok::Name, code);
        case TOKEN_STRING:
          return Set(Tok::String, code);
        // All three number encodings share one kind; ReadUInt and ReadFloat look at code_ to tell
        // a single value from a list.
        case TOKEN_INTEGER:
        case TOKEN_INTEGER_LIST:
        case TOKEN_FLOAT_LIST:
          return Set(Tok::Number, code);
        case TOKEN_GUID:
          return Set(Tok::Guid, code);
        case TOKEN_OBRACE:
          return Set(Tok::OBrace, code);
        case TOKEN_CBRACE:
          return Set(Tok::CBrace, code);
        case TOKEN_TEMPLATE:
          return Set(Tok::Template, code);
        default:
          break;
      }
      // These ranges hold bare two-byte tokens without a record. Code 14 becomes Other and code 45
      // a TypeWord, while 30 lies in neither range and fails.
      if (code >= TOKEN_OPAREN && code <= TOKEN_DOT) return Set(Tok::Other, code);
      if (code >= TOKEN_WORD && code <= TOKEN_ARRAY) return Set(Tok::TypeWord, code);
      FailAt(pos_, "unknown token 0x" + Hex4(code));
    }
  }

  void Consume() override {
    if (listLeft_ > 0) {
      // Rest of the current list (its size was checked when it was opened).
      pos_ += static_cast<size_t>(listLeft_) * (listType_ == TOKEN_INTEGER_LIST ? 4 : fb_);
      listLeft_ = 0;
      return;
    }
    Peek();
    // The end is never consumed: has_ stays set, so later Peek calls keep returning End.
    if (kind_ == Tok::End) return;
    pos_ = tokStart_ + RecordSize(tokStart_, code_);
    if (code_ == TOKEN_STRING) SkipStringTerminator();
    has_ = false;
  }

  std::string ReadName(const char* what) override {
    if (Peek() != Tok::Name) Expected(what);
    lastMark_ = tokStart_;
    std::string s = RecordText();
    Consume();
    return s;
  }

  std::string ReadString(const char* what) override {
    if (Peek() != Tok::String) Expected(what);
    lastMark_ = tokStart_;
    std::string s = RecordText();
    Consume();
    return s;
  }

  // Loops because a value may lie beyond an empty list or in the next record: an empty list leaves
  // listLeft_ at 0, and the next turn peeks at what follows it.
  uint32_t ReadUInt(const char* what) override {
    for (;;) {
      if (listLeft_ > 0) {
        lastMark_ = pos_;
        if (listType_ == TOKEN_INTEGER_LIST) {
          const uint32_t v = Word32(pos_);
          pos_ += 4;
          --listLeft_;
          return v;
        }
        const double f = TakeFloat();
        // A float where an integer belongs: accept it when it is a whole number in range.
        if (!(f >= 0 && f <= 4294967295.0 && std::floor(f) == f))
          FailAtLast(std::string("expected ") + what);
        return static_cast<uint32_t>(f);
      }
      if (Peek() != Tok::Number) Expected(what);
      if (code_ == TOKEN_INTEGER) {
        RecordSize(tokStart_, code_);
        lastMark_ = tokStart_;
        const uint32_t v = Word32(tokStart_ + 2);
        Consume();
        return v;
      }
      OpenList();
    }
  }

  double ReadFloat(const char* what) override {
    for (;;) {
      if (listLeft_ > 0) {
        lastMark_ = pos_;
        // Doubles hold every 32-bit integer exactly, so integer data read as floats loses nothing
        // here.
        if (listType_ == TOKEN_FLOAT_LIST) return TakeFloat();
        const uint32_t v = Word32(pos_);
        pos_ += 4;
        --listLeft_;
        return static_cast<double>(v);
      }
      if (Peek() != Tok::Number) Expected(what);
      if (code_ == TOKEN_INTEGER) {
        RecordSize(tokStart_, code_);
        lastMark_ = tokStart_;
        const uint32_t v = Word32(tokStart_ + 2);
        Consume();
        return static_cast<double>(v);
      }
      OpenList();
    }
  }

  void SkipGuid() override {
    if (Peek() != Tok::Guid) Expected("GUID");
    Consume();
  }

  // Starts at depth 1 for the brace already consumed. Consume drops whole records, or the rest of
  // an open list, so bytes inside a string or list that look like a brace code are not counted.
  void SkipToCloseBrace(const std::string& objectWhat) override {
    uint64_t depth = 1;
    for (;;) {
      Tok t = Peek();
      if (t == Tok::End) Fail("expected '}' to close " + objectWhat + ", found end of data");
      Consume();
      if (t == Tok::OBrace) ++depth;
      if (t == Tok::CBrace && --depth == 0) return;
    }
  }

  void CheckCount(uint64_t count, uint64_t ints, uint64_t floats, const char* what) override {
    // Counts from the next unread item. Record headers are left out of the need, so this is a
    // lower bound: 1000 items of 3 four-byte floats need at least 12000 bytes. It stops a corrupt
    // count early, while the records themselves are still checked when read.
    const uint64_t remaining = n_ - (listLeft_ > 0 ? pos_ : (has_ ? tokStart_ : pos_));
    // count <= 2^32, ints + floats <= 16 and fb_ <= 8: no overflow.
    const uint64_t needed = count * (ints * 4 + floats * static_cast<uint64_t>(fb_));
    if (needed > remaining)
      FailAtLast("count " + std::to_string(count) + " of " + what +
                 " is larger than the rest of the data can hold");
  }

  std::string Where() override { return Format(listLeft_ > 0 ? pos_ : (has_ ? tokStart_ : pos_)); }

  std::string Format(uint64_t mark) const override {
    return "byte offset " + std::to_string(base_ + mark);
  }

  std::string Describe() override {
    if (listLeft_ > 0) return listType_ == TOKEN_INTEGER_LIST ? "integer data" : "float data";
    if (!has_) return "data";
    switch (code_) {
      case 0:
        return "end of data";
      case TOKEN_NAME: {
        std::string s = "a name";
        // Checks the bounds itself instead of calling RecordSize, which would throw its own error
        // while this message is being put together. A name that is cut off or longer than 40 bytes
        // is just "a name".
        if (n_ - tokStart_ >= 6) {
          const uint64_t len = Word32(tokStart_ + 2);
          if (len <= 40 && len <= n_ - tokStart_ - 6)
            s = "name '" + std::string(reinterpret_cast<const char*>(d_ + tokStart_ + 6), len) +
                "'";
        }
        return s;
      }
      case TOKEN_STRING:
        return "a string";
      case TOKEN_INTEGER:
        return "an integer";
      case TOKEN_INTEGER_LIST:
        return "an integer list";
      case TOKEN_FLOAT_LIST:
        return "a float list";
      case TOKEN_GUID:
        return "a GUID";
      case TOKEN_OBRACE:
        return "'{'";
      case TOKEN_CBRACE:
        return "'}'";
      case TOKEN_TEMPLATE:
        return "'template'";
      default:
        return "token 0x" + Hex4(code_);
    }
  }

  std::string PeekWord() override { return {}; }

 private:
  Tok Set(Tok kind, uint16_t code) {
    kind_ = kind;
    code_ = code;
    has_ = true;
    return kind;
  }

  // Takes a position in the body; Format adds base_ to it. Used where the fault lies at a known
  // place, not at the next token or the last value.
  [[noreturn]] void FailAt(size_t at, const std::string& message) {
    throw ParseError(name_ + ": " + Format(at) + ": " + message);
  }

  static std::string Hex4(uint16_t v) {
    static const char* digits = "0123456789ABCDEF";
    std::string s(4, '0');
    // Fills from the last digit backwards: 31 gives "001F".
    for (int i = 3; i >= 0; --i, v >>= 4) s[i] = digits[v & 15];
    return s;
  }

  // Both readers build the value byte by byte, so neither alignment nor the host's byte order
  // matters. They check no bounds; callers must have done so.
  uint16_t Word16(size_t at) const { return static_cast<uint16_t>(d_[at] | (d_[at + 1] << 8)); }
  uint32_t Word32(size_t at) const {
    return static_cast<uint32_t>(d_[at]) | (static_cast<uint32_t>(d_[at + 1]) << 8) |
           (static_cast<uint32_t>(d_[at + 2]) << 16) | (static_cast<uint32_t>(d_[at + 3]) << 24);
  }

  // Size in bytes of the token at `at` with its record; fails when the record runs past the end.
  size_t RecordSize(size_t at, uint16_t code) {
    const uint64_t remaining = n_ - at;
    auto need = [&](uint64_t bytes, const char* what) {
      if (bytes > remaining) FailAt(at, std::string("truncated ") + what + " record");
    };
    switch (code) {
      case TOKEN_NAME:
      case TOKEN_STRING: {
        need(6, code == TOKEN_NAME ? "NAME" : "STRING");
        const uint64_t len = Word32(at + 2);
        // The sum is 64-bit, so a length near 2^32 cannot wrap around to a small size.
        need(6 + len, code == TOKEN_NAME ? "NAME" : "STRING");
        return static_cast<size_t>(6 + len);
      }
      case TOKEN_INTEGER:
        need(6, "INTEGER");
        return 6;
      case TOKEN_GUID:
        need(18, "GUID");
        return 18;
      case TOKEN_INTEGER_LIST:
      case TOKEN_FLOAT_LIST: {
        const char* what = code == TOKEN_INTEGER_LIST ? "INTEGER_LIST" : "FLOAT_LIST";
        need(6, what);
        const uint64_t count = Word32(at + 2);
        const uint64_t per = code == TOKEN_INTEGER_LIST ? 4 : static_cast<uint64_t>(fb_);
        // The header check above keeps remaining - 6 from going below zero. Three 4-byte floats
        // need 12 bytes after the header, giving a record of 18.
        if (count * per > remaining - 6)
          FailAt(at, std::string(what) + " of " + std::to_string(count) +
                         " values runs past the end of the data");
        return static_cast<size_t>(6 + count * per);
      }
      default:
        return 2;
    }
  }

  // After a STRING record: a WORD ';' or ',' terminator, possibly followed by the zero upper half
  // of the DWORD form some writers use. Neither is required.
  void SkipStringTerminator() {
    if (n_ - pos_ >= 2) {
      const uint16_t t = Word16(pos_);
      if (t == TOKEN_SEMICOLON || t == TOKEN_COMMA) {
        pos_ += 2;
        // 0 is never a token, so skipping it is always safe.
        if (n_ - pos_ >= 2 && Word16(pos_) == 0) pos_ += 2;
      }
    }
  }

  // Text of the NAME/STRING record at tokStart_, without trailing NULs.
  std::string RecordText() {
    const size_t size = RecordSize(tokStart_, code_);
    std::string s(reinterpret_cast<const char*>(d_ + tokStart_ + 6), size - 6);
    while (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
  }

  // Needs a list token just classified by Peek. The whole list is checked once here, which lets
  // the readers take values without further bounds checks.
  void OpenList() {
    RecordSize(tokStart_, code_);  // checks that the whole list is there
    listType_ = code_;
    listLeft_ = Word32(tokStart_ + 2);
    pos_ = tokStart_ + 6;
    has_ = false;
  }

  // Call only with a FLOAT_LIST open and values left.
  double TakeFloat() {
    double v;
    if (fb_ == 8) {
      uint64_t bits =
          static_cast<uint64_t>(Word32(pos_)) | (static_cast<uint64_t>(Word32(pos_ + 4)) << 32);
      std::memcpy(&v, &bits, 8);
    } else {
      uint32_t bits = Word32(pos_);
      float f;
      std::memcpy(&f, &bits, 4);
      v = f;
    }
    pos_ += static_cast<size_t>(fb_);
    --listLeft_;
    return v;
  }

  // Borrowed, not copied: the body must outlive this object.
  const uint8_t* d_;
  size_t n_;
  // Added to positions only when they are shown in messages.
  uint64_t base_;
  // Must be 4 or 8: it sets both how a float is decoded and how far pos_ moves.
  int fb_;
  size_t pos_ = 0;    // next unread byte (inside a list: the next value)
  bool has_ = false;  // a token at tokStart_ has been classified (and not consumed)
  Tok kind_ = Tok::End;
  uint16_t code_ = 0;
  size_t tokStart_ = 0;
  // Meaningful only while listLeft_ is above 0.
  uint16_t listType_ = 0;
  uint32_t listLeft_ = 0;  // values left in the current INTEGER_LIST / FLOAT_LIST
};

}  // namespace

// The returned source keeps the data pointer, so the caller must hold the buffer until parsing is
// done.
std::unique_ptr<Source> MakeBinarySource(const uint8_t* data, size_t size, const std::string& name,
                                         uint64_t baseOffset, int floatBytes) {
  return std::make_unique<BinarySource>(data, size, name, baseOffset, floatBytes);
}

}  // namespace detail
}  // namespace xfile
