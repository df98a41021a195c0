// Text encoding of .X bodies: a lexer of words, strings and punctuation, with
// whitespace, ',' and ';' all treated as separators, and '//' or '#' starting a comment only at a
// token start.
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/xfile/xfile_internal.h"

namespace xfile {
namespace detail {
namespace {

// A zero byte separates as well, so stray NULs are skipped like blanks. With ',' and ';' dropped
// here, "1;2;;3," reads as the three words 1, 2 and 3.
bool IsSpace(uint8_t c) {
  // Separators are whitespace for this reader: they never change what is read.
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0 ||
         c == ',' || c == ';';
}

bool IsPunct(uint8_t c) {
  return c == '{' || c == '}' || c == '[' || c == ']' || c == '<' || c == '>' || c == '(' ||
         c == ')';
}

// '#' and '/' count as word characters, which keeps "1.#INF00" in one piece: Lex looks for a
// comment only before a token starts, not inside a word.
bool IsWordChar(uint8_t c) { return !IsSpace(c) && !IsPunct(c) && c != '"'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Parses a whole word as a number, the way old C runtimes print them: optional sign, digits,
// optional fraction, optional exponent (any number of digits), ".5", "5.", and 1.#QNAN0,
// -1.#IND00, 1.#INF00, nan, inf.
bool ParseNumberWord(const std::string& w, double& value) {
  if (w.empty()) return false;
  size_t i = 0;
  bool negative = false;
  // The sign is taken off by hand because from_chars refuses a leading '+'.
  if (w[0] == '+' || w[0] == '-') {
    negative = w[0] == '-';
    i = 1;
  }
  // from_chars takes a '-' itself, so without this test "--5" and "+-5" would pass as numbers. A
  // lone sign stops here too.
  if (i >= w.size() || w[i] == '+' || w[i] == '-') return false;
  const size_t hash = w.find('#', i);
  if (hash != std::string::npos) {
    // The digits before '#' must be a number; the tag decides the value.
    std::string tag;
    // Four characters are enough for the longest tags compared, "qnan" and "snan"; "1.#INF00"
    // gives "inf0", which matches by its prefix.
    for (size_t k = hash + 1; k < w.size() && tag.size() < 4; ++k) tag.push_back(LowerAscii(w[k]));
    double dummy;
    const char* b = w.data() + i;
    const char* e = w.data() + hash;
    auto r = std::from_chars(b, e, dummy);
    if (b == e || r.ec != std::errc() || r.ptr != e) return false;
    for (size_t k = hash + 1; k < w.size(); ++k) {
      char c = LowerAscii(w[k]);
      if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    if (tag.rfind("inf", 0) == 0) {
      value = negative ? -std::numeric_limits<double>::infinity()
                       : std::numeric_limits<double>::infinity();
      return true;
    }
    if (tag.rfind("qnan", 0) == 0 || tag.rfind("snan", 0) == 0 || tag.rfind("ind", 0) == 0 ||
        tag.rfind("nan", 0) == 0) {
      value = std::numeric_limits<double>::quiet_NaN();
      return true;
    }
    return false;
  }
  const char* b = w.data() + i;
  const char* e = w.data() + w.size();
  double v = 0;
  auto r = std::from_chars(b, e, v, std::chars_format::general);
  // r.ptr == e means the whole word had the form of a number and just its size did not fit: 1e400
  // becomes infinity and 1e-400 becomes 0.
  if (r.ec == std::errc::result_out_of_range && r.ptr == e) {
    // Overflow saturates to infinity, underflow to zero (negative exponent), instead of failing.
    const size_t ePos = w.find_first_of("eE", i);
    v = (ePos != std::string::npos && ePos + 1 < w.size() && w[ePos + 1] == '-')
            ? 0.0
            : std::numeric_limits<double>::infinity();
  } else if (r.ec != std::errc() || r.ptr != e) {
    return false;
  }
  value = negative ? -v : v;
  return true;
}

// Reads with one token of lookahead. Peek lexes into tok_ if nothing is pending, and has_ stays
// true until a read or Consume takes the token, so a failed read leaves it pending. Tokens are
// offsets into the caller's bytes, which are not copied and must outlive this object.
class TextSource final : public Source {
 public:
  TextSource(const uint8_t* data, size_t size, const std::string& name, int firstLine)
      : Source(name), d_(data), n_(size), line_(firstLine) {}

  Tok Peek() override {
    if (!has_) Lex();
    return tok_.kind;
  }

  void Consume() override {
    // Lexes first if nothing is pending; otherwise a second Consume in a row would skip nothing.
    Peek();
    has_ = false;
  }

  std::string ReadName(const char* what) override {
    if (Peek() != Tok::Name) Expected(what);
    // The mark is the line of the value just read, in the form Format turns back into text.
    // Consume leaves it alone, so skipped tokens do not move it.
    lastMark_ = tok_.line;
    std::string w = Word();
    has_ = false;
    return w;
  }

  uint32_t ReadUInt(const char* what) override {
    if (Peek() != Tok::Name) Expected(what);
    const uint8_t* p = d_ + tok_.start;
    const uint8_t* e = p + tok_.len;
    // One '+' is allowed. "-1", "1.5" and "1e3" are refused at their first character that is not a
    // digit.
    if (p < e && *p == '+') ++p;
    if (p == e) Expected(what);
    uint64_t v = 0;
    for (; p < e; ++p) {
      if (*p < '0' || *p > '9') Expected(what);
      v = v * 10 + (*p - '0');
      // 4294967295 passes and 4294967296 fails. Testing after each digit, not at the end, keeps a
      // very long word from wrapping the 64-bit sum.
      if (v > 0xFFFFFFFFull) Fail(std::string(what) + " out of range: " + Word());
    }
    lastMark_ = tok_.line;
    has_ = false;
    return static_cast<uint32_t>(v);
  }

  double ReadFloat(const char* what) override {
    if (Peek() != Tok::Name) Expected(what);
    double v;
    if (!ParseNumberWord(Word(), v)) Expected(what);
    lastMark_ = tok_.line;
    has_ = false;
    return v;
  }

  std::string ReadString(const char* what) override {
    if (Peek() != Tok::String) Expected(what);
    std::string s;
    // The raw length is an upper bound, as unescaping can just shorten the text.
    s.reserve(tok_.len);
    const uint8_t* p = d_ + tok_.start;
    const uint8_t* e = p + tok_.len;
    while (p < e) {
      // "\\" is one backslash; any other backslash stays as written.
      if (*p == '\\' && p + 1 < e && p[1] == '\\') {
        s.push_back('\\');
        p += 2;
      } else {
        s.push_back(static_cast<char>(*p++));
      }
    }
    lastMark_ = tok_.line;
    has_ = false;
    return s;
  }

  void SkipGuid() override {
    if (Peek() != Tok::Guid) Expected("GUID");
    // The Guid token is the '<' alone; what follows is lexed as ordinary words.
    Consume();
    // Inside <...> only a word is expected; stop at '>' (or fail at the end).
    for (int guard = 0;; ++guard) {
      Tok t = Peek();
      if (t == Tok::Other && tok_.ch == '>') {
        Consume();
        return;
      }
      // Up to nine words are accepted, for a GUID split by blanks or commas. The limit makes a
      // missing '>' fail near the GUID instead of further down the file.
      if (t != Tok::Name || guard > 8) Expected("'>' closing the GUID");
      Consume();
    }
  }

  void SkipToCloseBrace(const std::string& objectWhat) override {
    // Starts at 1 because the object's own '{' must already be consumed. Working on tokens means
    // braces inside strings and comments are not counted.
    uint64_t depth = 1;
    for (;;) {
      Tok t = Peek();
      // Tested before Consume, since Lex returns End again and again at the end of the data and
      // the loop would not finish.
      if (t == Tok::End) Fail("expected '}' to close " + objectWhat + ", found end of file");
      Consume();
      if (t == Tok::OBrace) ++depth;
      if (t == Tok::CBrace && --depth == 0) return;
    }
  }

  void CheckCount(uint64_t count, uint64_t ints, uint64_t floats, const char* what) override {
    // pos_ is already past a pending token, so the bytes left are counted from that token's start.
    const size_t at = has_ ? tok_.start : pos_;
    const uint64_t remaining = n_ - at;
    // count <= 2^32 and ints + floats <= 16, so this cannot overflow.
    const uint64_t needed = count * (ints + floats) * 2;
    if (needed > remaining)
      FailAtLast("count " + std::to_string(count) + " of " + what +
                 " is larger than the rest of the file can hold");
  }

  std::string Where() override { return "line " + std::to_string(has_ ? tok_.line : line_); }

  std::string Format(uint64_t mark) const override { return "line " + std::to_string(mark); }

  std::string Describe() override {
    // Describes just a token already lexed, because Lex can throw.
    if (!has_) return "text";
    switch (tok_.kind) {
      case Tok::End:
        return "end of file";
      case Tok::String:
        return "a string";
      case Tok::Name:
      case Tok::Template: {
        std::string w = Word();
        if (w.size() > 40) w = w.substr(0, 40) + "...";
        return "'" + w + "'";
      }
      default:
        return std::string("'") + tok_.ch + "'";
    }
  }

  std::string PeekWord() override {
    // The word "template" has its own kind, so it gives an empty string here like any other token
    // that is not a Name.
    if (Peek() != Tok::Name) return {};
    return Word();
  }

 private:
  struct Token {
    // For a string, start and len leave out the quotes; ch is set for punctuation alone.
    Tok kind = Tok::End;
    size_t start = 0, len = 0;
    uint64_t line = 1;
    char ch = 0;
  };

  std::string Word() const {
    return std::string(reinterpret_cast<const char*>(d_ + tok_.start), tok_.len);
  }

  void Lex() {
    // Whitespace, separators and comments.
    for (;;) {
      while (pos_ < n_ && IsSpace(d_[pos_])) {
        if (d_[pos_] == '\n') ++line_;
        ++pos_;
      }
      if (pos_ < n_ &&
          (d_[pos_] == '#' || (d_[pos_] == '/' && pos_ + 1 < n_ && d_[pos_ + 1] == '/'))) {
        while (pos_ < n_ && d_[pos_] != '\n') ++pos_;
        continue;
      }
      break;
    }
    tok_ = Token();
    tok_.line = line_;
    tok_.start = pos_;
    has_ = true;
    if (pos_ >= n_) {
      tok_.kind = Tok::End;
      return;
    }
    const uint8_t c = d_[pos_];
    if (c == '"') {
      // A string may run over several lines, so the error names the line of its opening quote.
      const uint64_t startLine = line_;
      size_t p = pos_ + 1;
      while (p < n_ && d_[p] != '"') {
        // A pair of backslashes is stepped over whole. A single one does not escape a quote, so
        // "C:\dir\" ends at its last quote.
        if (d_[p] == '\\' && p + 1 < n_ && d_[p + 1] == '\\') {
          p += 2;
          continue;
        }
        if (d_[p] == '\n') ++line_;
        ++p;
      }
      if (p >= n_) {
        has_ = false;
        throw ParseError(name_ + ": line " + std::to_string(startLine) + ": unterminated string");
      }
      tok_.kind = Tok::String;
      tok_.start = pos_ + 1;
      tok_.len = p - pos_ - 1;
      pos_ = p + 1;
      return;
    }
    if (IsPunct(c)) {
      tok_.ch = static_cast<char>(c);
      tok_.len = 1;
      ++pos_;
      switch (c) {
        case '{':
          tok_.kind = Tok::OBrace;
          break;
        case '}':
          tok_.kind = Tok::CBrace;
          break;
        case '<':
          tok_.kind = Tok::Guid;
          break;
        default:
          tok_.kind = Tok::Other;
          break;
      }
      return;
    }
    // The byte here is no blank, quote or punctuation, so the word has at least one character and
    // the lexer moves on.
    size_t p = pos_;
    while (p < n_ && IsWordChar(d_[p])) ++p;
    tok_.len = p - pos_;
    pos_ = p;
    tok_.kind = EqualsNoCase(Word(), "template") ? Tok::Template : Tok::Name;
  }

  const uint8_t* d_;
  size_t n_;
  // The next byte to lex, beyond the pending token; line_ is the line at this position.
  size_t pos_ = 0;
  uint64_t line_;
  bool has_ = false;
  Token tok_;
};

}  // namespace

bool EqualsNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size(); ++i) {
    // Testing b for its end first keeps the loop from reading past it when a is longer.
    if (b[i] == 0 || LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  // Refuses an a that is just the beginning of b, such as "temp" against "template".
  return b[i] == 0;
}

std::unique_ptr<Source> MakeTextSource(const uint8_t* data, size_t size, const std::string& name,
                                       int firstLine) {
  return std::make_unique<TextSource>(data, size, name, firstLine);
}

}  // namespace detail
}  // namespace xfile
