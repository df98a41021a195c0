#pragma once

#include "mesh.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The data items of a .x body, in the order the templates lay them out. The
// text and binary encodings implement it, so one walk over a mesh serves both.
class XEmitter {
 public:
  virtual ~XEmitter() = default;

  virtual void BeginObject(std::string_view type, std::string_view name) = 0;
  virtual void EndObject() = 0;
  virtual void Reference(std::string_view name) = 0;

  virtual void Dword(uint32_t value) = 0;
  virtual void Float(double value) = 0;
  // A structure of floats as one member (ColorRGBA, ColorRGB).
  virtual void FloatStruct(std::span<const double> values) = 0;
  virtual void DwordArray(std::span<const uint32_t> values) = 0;
  // An array of float structures (Vector, Coords2d), `width` floats each.
  virtual void FloatStructArray(std::span<const double> values, size_t width) = 0;
  virtual void FaceArray(const std::vector<std::vector<uint32_t>>& faces) = 0;
  // IndexedColor entries; entry i carries vertex index i.
  virtual void IndexedColorArray(std::span<const Color> colors) = 0;
  virtual void String(std::string_view value) = 0;

  // The whole file: header and body.
  virtual std::vector<uint8_t> Bytes() const = 0;
};
