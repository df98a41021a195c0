/*
 * Prints one mesh as plain text: a summary line, then an indented line per subset. Only the
 * encoding comes from the raw file bytes; the rest comes from the parsed mesh.
 */
#include <cstdio>

#include "reports.h"

namespace {

// Reads the fixed 16-byte .X header, so "xof 0303txt 0032" gives "txt 32-bit floats, version
// 0303". The size test keeps the iterators inside the buffer.
std::string Encoding(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 16) return "?";
  std::string format(bytes.begin() + 8, bytes.begin() + 12),
      floats(bytes.begin() + 12, bytes.begin() + 16);
  while (!format.empty() && format.back() == ' ') format.pop_back();
  return format + " " + (floats == "0064" ? "64-bit" : "32-bit") + " floats, version " +
         std::string(bytes.begin() + 4, bytes.begin() + 8);
}

}  // namespace

// Zero takes the plural, as in "0 subsets".
std::string Counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

void PrintText(const std::string& path, const std::vector<uint8_t>& bytes,
               const xfile::Mesh& mesh) {
  // The temporary strings live until printf returns, which keeps their c_str() pointers valid.
  std::printf("%s: %s, %s, %s, %s%s%s%s\n", path.c_str(), Encoding(bytes).c_str(),
              Counted(mesh.vertices.size(), "vertex", "vertices").c_str(),
              Counted(mesh.indices.size() / 3, "triangle", "triangles").c_str(),
              Counted(mesh.subsets.size(), "subset", "subsets").c_str(),
              mesh.hasNormals ? ", normals" : "",
              mesh.hasTextureCoords ? ", texture coordinates" : "",
              mesh.hasColors ? ", vertex colors" : "");
  for (size_t i = 0; i < mesh.subsets.size(); ++i) {
    // Subset i takes material i, so materials must hold at least as many entries as subsets.
    const xfile::Material& m = mesh.materials[i];
    std::printf(
        "  subset %zu: %s from index %u; diffuse %g %g %g %g, power %g, specular %g %g %g, "
        "emissive %g %g %g, texture %s\n",
        i, Counted(mesh.subsets[i].indexCount / 3, "triangle", "triangles").c_str(),
        mesh.subsets[i].firstIndex, m.diffuse[0], m.diffuse[1], m.diffuse[2], m.diffuse[3], m.power,
        m.specular[0], m.specular[1], m.specular[2], m.emissive[0], m.emissive[1], m.emissive[2],
        m.textureFilename.empty() ? "(none)" : ("\"" + m.textureFilename + "\"").c_str());
  }
}
