#pragma once

#include "x_emitter.h"

// The `bin ` encoding with 32-bit floats. Consecutive integers share one
// INTEGER_LIST and consecutive floats one FLOAT_LIST, across member and
// structure boundaries, as the usual writers do.
class XBinaryEmitter final : public XEmitter {
 public:
  XBinaryEmitter();

  void BeginObject(std::string_view type, std::string_view name) override;
  void EndObject() override;
  void Reference(std::string_view name) override;
  void Dword(uint32_t value) override;
  void Float(double value) override;
  void FloatStruct(std::span<const double> values) override;
  void DwordArray(std::span<const uint32_t> values) override;
  void FloatStructArray(std::span<const double> values, size_t width) override;
  void FaceArray(const std::vector<std::vector<uint32_t>>& faces) override;
  void IndexedColorArray(std::span<const Color> colors) override;
  void String(std::string_view value) override;
  std::vector<uint8_t> Bytes() const override;

 private:
  enum class Pending { None, Integers, Floats };

  void Flush();
  void Token(uint16_t code);
  void Word(uint16_t value);
  void Dword32(uint32_t value);
  void Name(std::string_view name);
  void PushInteger(uint32_t value);
  void PushFloat(double value);

  std::vector<uint8_t> bytes;
  Pending pending = Pending::None;
  std::vector<uint32_t> values;  // integers, or float bit patterns
};
