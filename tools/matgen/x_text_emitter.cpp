/*
 * Builds the .x text in one string, one item after another, indented two spaces for each open
 * object. Separators nest: each float carries its own semicolon, a structure adds another, and
 * arrays put commas between elements and a semicolon after the last. Calls to BeginObject and
 * EndObject must pair up, since `depth` drives the indentation of what follows.
 */
#include "x_text_emitter.h"

#include <cstdio>

namespace {

std::string FormatFloat(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6f", value);
  return buffer;
}

}  // namespace

XTextEmitter::XTextEmitter() : text("xof 0303txt 0032\n") {}

void XTextEmitter::Indent() { text.append(size_t(depth) * 2, ' '); }

void XTextEmitter::AppendFloats(std::span<const double> values) {
  for (double v : values) text += FormatFloat(v) + ";";
}

void XTextEmitter::BeginObject(std::string_view type, std::string_view name) {
  Indent();
  text += type;
  if (!name.empty()) {
    text += ' ';
    text += name;
  }
  text += " {\n";
  ++depth;
}

void XTextEmitter::EndObject() {
  // Lowered before indenting, so the closing brace lines up with the line that opened the object.
  --depth;
  Indent();
  text += "}\n";
}

void XTextEmitter::Reference(std::string_view name) {
  Indent();
  text += "{ ";
  text += name;
  text += " }\n";
}

void XTextEmitter::Dword(uint32_t value) {
  Indent();
  text += std::to_string(value) + ";\n";
}

void XTextEmitter::Float(double value) {
  Indent();
  text += FormatFloat(value) + ";\n";
}

void XTextEmitter::FloatStruct(std::span<const double> values) {
  Indent();
  AppendFloats(values);
  // This second semicolon closes the structure: 1, 0, 0 becomes "1.000000;0.000000;0.000000;;".
  text += ";\n";
}

// Long index lists break into lines of ValuesPerLine.
void XTextEmitter::DwordArray(std::span<const uint32_t> values) {
  constexpr size_t ValuesPerLine = 32;
  Indent();
  for (size_t i = 0; i < values.size(); ++i) {
    text += std::to_string(values[i]);
    // Leaving before the comma keeps the last value free of one, and a list of exactly 32 values
    // gets no empty second line.
    if (i + 1 == values.size()) break;
    text += ",";
    if ((i + 1) % ValuesPerLine == 0) {
      text += "\n";
      Indent();
    }
  }
  text += ";\n";
}

// `width` must be above zero and divide the number of values, or the last subspan would run past
// the end. An empty array writes nothing.
void XTextEmitter::FloatStructArray(std::span<const double> values, size_t width) {
  for (size_t i = 0; i < values.size(); i += width) {
    Indent();
    AppendFloats(values.subspan(i, width));
    text += i + width < values.size() ? ",\n" : ";\n";
  }
}

void XTextEmitter::FaceArray(const std::vector<std::vector<uint32_t>>& faces) {
  for (size_t f = 0; f < faces.size(); ++f) {
    Indent();
    text += std::to_string(faces[f].size()) + ";";
    for (size_t i = 0; i < faces[f].size(); ++i)
      text += std::to_string(faces[f][i]) + (i + 1 < faces[f].size() ? "," : "");
    // Two triangles come out as "3;0,1,2;," and "3;2,1,3;;": the first semicolon ends the index
    // list, the second character separates or ends the faces.
    text += f + 1 < faces.size() ? ";,\n" : ";;\n";
  }
}

void XTextEmitter::IndexedColorArray(std::span<const Color> colors) {
  for (size_t i = 0; i < colors.size(); ++i) {
    const Color& c = colors[i];
    const double rgba[] = {c.r, c.g, c.b, c.a};
    Indent();
    text += std::to_string(i) + ";";
    AppendFloats(rgba);
    text += i + 1 < colors.size() ? ";,\n" : ";;\n";
  }
}

void XTextEmitter::String(std::string_view value) {
  Indent();
  text += '"';
  // Copied without escaping, so the value must not contain a double quote.
  text += value;
  text += "\";\n";
}

std::vector<uint8_t> XTextEmitter::Bytes() const { return {text.begin(), text.end()}; }
