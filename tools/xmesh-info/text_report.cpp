#include <cstdio>

#include "reports.h"

namespace {

std::string Encoding(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < 16) return "?";
  std::string format(bytes.begin() + 8, bytes.begin() + 12), floats(bytes.begin() + 12, bytes.begin() + 16);
  while (!format.empty() && format.back() == ' ') format.pop_back();
  return format + " " + (floats == "0064" ? "64-bit" : "32-bit") + " floats, version " +
         std::string(bytes.begin() + 4, bytes.begin() + 8);
}

}  // namespace

void PrintText(const std::string& path, const std::vector<uint8_t>& bytes, const xfile::Mesh& mesh) {
  std::printf("%s: %s, %zu vertices, %zu triangles, %zu subsets%s%s%s\n", path.c_str(), Encoding(bytes).c_str(),
              mesh.vertices.size(), mesh.indices.size() / 3, mesh.subsets.size(), mesh.hasNormals ? ", normals" : "",
              mesh.hasTextureCoords ? ", texture coordinates" : "", mesh.hasColors ? ", vertex colors" : "");
  for (size_t i = 0; i < mesh.subsets.size(); ++i) {
    const xfile::Material& m = mesh.materials[i];
    std::printf("  subset %zu: %u triangles from index %u; diffuse %g %g %g %g, power %g, specular %g %g %g, "
                "emissive %g %g %g, texture %s\n",
                i, mesh.subsets[i].indexCount / 3, mesh.subsets[i].firstIndex, m.diffuse[0], m.diffuse[1],
                m.diffuse[2], m.diffuse[3], m.power, m.specular[0], m.specular[1], m.specular[2], m.emissive[0],
                m.emissive[1], m.emissive[2],
                m.textureFilename.empty() ? "(none)" : ("\"" + m.textureFilename + "\"").c_str());
  }
}
