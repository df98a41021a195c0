/*
 * Turns .x data items into one byte stream of 16-bit tokens and little-endian 32-bit values.
 * Numbers are held back: the push methods gather them in `values`, with `pending` telling their
 * kind, and Flush writes the run as one counted list. A run ends when the kind changes or a token
 * is written, so names, braces and strings must start through Token, or they would land ahead of
 * numbers given before them.
 */
#include "x_binary_emitter.h"

#include <bit>

namespace {

constexpr uint16_t TOKEN_NAME = 1;
constexpr uint16_t TOKEN_STRING = 2;
constexpr uint16_t TOKEN_INTEGER_LIST = 6;
constexpr uint16_t TOKEN_FLOAT_LIST = 7;
constexpr uint16_t TOKEN_OBRACE = 10;
constexpr uint16_t TOKEN_CBRACE = 11;
constexpr uint16_t TOKEN_SEMICOLON = 20;

}  // namespace

XBinaryEmitter::XBinaryEmitter() {
  const char header[] = "xof 0303bin 0032";
  // The array has a 17th char, the terminating zero; copying just 16 lets the first record follow
  // the header directly.
  bytes.assign(header, header + 16);
}

void XBinaryEmitter::Word(uint16_t value) {
  bytes.push_back(uint8_t(value));
  bytes.push_back(uint8_t(value >> 8));
}

void XBinaryEmitter::Dword32(uint32_t value) {
  Word(uint16_t(value));
  Word(uint16_t(value >> 16));
}

void XBinaryEmitter::Token(uint16_t code) {
  Flush();
  Word(code);
}

void XBinaryEmitter::Flush() {
  if (pending == Pending::None) return;
  // Word, not Token: Token calls Flush, and with `pending` still set that would recurse without
  // end.
  Word(pending == Pending::Integers ? TOKEN_INTEGER_LIST : TOKEN_FLOAT_LIST);
  Dword32(uint32_t(values.size()));
  for (uint32_t v : values) Dword32(v);
  values.clear();
  pending = Pending::None;
}

void XBinaryEmitter::Name(std::string_view name) {
  Token(TOKEN_NAME);
  Dword32(uint32_t(name.size()));
  bytes.insert(bytes.end(), name.begin(), name.end());
}

void XBinaryEmitter::PushInteger(uint32_t value) {
  if (pending != Pending::Integers) Flush();
  pending = Pending::Integers;
  values.push_back(value);
}

void XBinaryEmitter::PushFloat(double value) {
  if (pending != Pending::Floats) Flush();
  pending = Pending::Floats;
  // Narrowed to float first, then kept as its bits, so 1.0 is stored as 0x3F800000 and Flush can
  // treat both kinds alike.
  values.push_back(std::bit_cast<uint32_t>(float(value)));
}

void XBinaryEmitter::BeginObject(std::string_view type, std::string_view name) {
  Name(type);
  if (!name.empty()) Name(name);
  Token(TOKEN_OBRACE);
}

void XBinaryEmitter::EndObject() { Token(TOKEN_CBRACE); }

void XBinaryEmitter::Reference(std::string_view name) {
  Token(TOKEN_OBRACE);
  Name(name);
  Token(TOKEN_CBRACE);
}

void XBinaryEmitter::Dword(uint32_t value) { PushInteger(value); }

void XBinaryEmitter::Float(double value) { PushFloat(value); }

void XBinaryEmitter::FloatStruct(std::span<const double> values) {
  for (double v : values) PushFloat(v);
}

void XBinaryEmitter::DwordArray(std::span<const uint32_t> values) {
  for (uint32_t v : values) PushInteger(v);
}

// The width is ignored because a binary list has no separators between structures.
void XBinaryEmitter::FloatStructArray(std::span<const double> values, size_t) {
  FloatStruct(values);
}

void XBinaryEmitter::FaceArray(const std::vector<std::vector<uint32_t>>& faces) {
  for (const auto& face : faces) {
    // The corner count joins the same integer run as the indices: a triangle 0, 1, 2 adds 3, 0, 1,
    // 2.
    PushInteger(uint32_t(face.size()));
    DwordArray(face);
  }
}

void XBinaryEmitter::IndexedColorArray(std::span<const Color> colors) {
  for (size_t i = 0; i < colors.size(); ++i) {
    // Index and colour differ in kind, so the lists alternate: an integer run ending in the index,
    // then a list of four floats.
    PushInteger(uint32_t(i));
    const double rgba[] = {colors[i].r, colors[i].g, colors[i].b, colors[i].a};
    FloatStruct(rgba);
  }
}

// The string record ends with the two-byte ';' token real binary files carry.
void XBinaryEmitter::String(std::string_view value) {
  Token(TOKEN_STRING);
  Dword32(uint32_t(value.size()));
  bytes.insert(bytes.end(), value.begin(), value.end());
  Word(TOKEN_SEMICOLON);
}

std::vector<uint8_t> XBinaryEmitter::Bytes() const {
  // Flushing a copy includes the numbers still held back, while this object's open run can go on
  // growing.
  XBinaryEmitter copy = *this;
  copy.Flush();
  return copy.bytes;
}
