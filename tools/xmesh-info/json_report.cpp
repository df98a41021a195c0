/*
 * Prints one line of JSON on standard output per call, either a mesh's report or, through
 * PrintJsonError, the reason a file was refused. Small helpers turn single values into JSON text,
 * and List joins such pieces into an array with the function it is handed. PrintJson builds the
 * longer pieces first and fits them into a fixed order of keys.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "reports.h"

namespace {

// A JSON string. Names in .X files carry no encoding; bytes outside ASCII
// are taken as Latin-1, so the line is always valid UTF-8.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escaped[7];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Shortest text that reads back as the same float; null for what JSON has no number for.
std::string Number(float value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  return text;
}

std::string Bool(bool value) { return value ? "true" : "false"; }

template <class T, class F>
std::string List(const std::vector<T>& items, F item) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += item(items[i]);
  }
  return out += ']';
}

std::string Bounds(const xfile::Mesh& mesh) {
  // Starting from the infinities lets the first vertex replace both ends. A mesh without vertices
  // keeps them, and Number then prints null for all six.
  std::vector<float> low(3, INFINITY), high(3, -INFINITY);
  for (const xfile::Vertex& v : mesh.vertices) {
    for (int axis = 0; axis < 3; ++axis) {
      // The running value is the first argument of std::min and std::max, so a NaN coordinate
      // compares false and is passed over.
      low[axis] = std::min(low[axis], v.position[axis]);
      high[axis] = std::max(high[axis], v.position[axis]);
    }
  }
  return "{\"min\":" + List(low, Number) + ",\"max\":" + List(high, Number) + "}";
}

}  // namespace

void PrintJson(const std::string& path, const xfile::Mesh& mesh) {
  // Three indices make a triangle, so a subset of 36 indices is listed as 12.
  const std::string subsets =
      List(mesh.subsets, [](const xfile::Subset& s) { return std::to_string(s.indexCount / 3); });
  // A material without a texture still gets an entry, null, so positions in this array match those
  // in mesh.materials.
  const std::string textures = List(mesh.materials, [](const xfile::Material& m) {
    return m.textureFilename.empty() ? std::string("null") : Quoted(m.textureFilename);
  });
  std::printf(
      "{\"file\":%s,\"vertices\":%zu,\"triangles\":%zu,\"materials\":%zu,\"subsets\":%s,"
      "\"textures\":%s,\"normals\":%s,\"texcoords\":%s,\"colors\":%s,\"bounds\":%s}\n",
      Quoted(path).c_str(), mesh.vertices.size(), mesh.indices.size() / 3, mesh.materials.size(),
      subsets.c_str(), textures.c_str(), Bool(mesh.hasNormals).c_str(),
      Bool(mesh.hasTextureCoords).c_str(), Bool(mesh.hasColors).c_str(), Bounds(mesh).c_str());
}

// Shares the file key with PrintJson's line, so a consumer can match both kinds to their input and
// tell them apart by the error key.
void PrintJsonError(const std::string& path, const std::string& error) {
  std::printf("{\"file\":%s,\"error\":%s}\n", Quoted(path).c_str(), Quoted(error).c_str());
}
