#pragma once

#include "x_emitter.h"

#include <string>

// The `txt ` encoding, with the documented separators and every float printed
// as "%.6f", so that equal meshes give equal bytes.
class XTextEmitter final : public XEmitter {
 public:
  XTextEmitter();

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
  void Indent();
  void AppendFloats(std::span<const double> values);

  std::string text;
  int depth = 0;
};
