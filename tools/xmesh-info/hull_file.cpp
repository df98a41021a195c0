/*
 * Writes a convex bounding solid for a mesh as a small text .x file. WriteHullFile passes the
 * vertex positions to hull::BoundingHull, HullText formats the resulting corners and triangles,
 * and the file is replaced only once the whole text exists. A mesh that yields no hull therefore
 * leaves the output path untouched.
 */
#include "hull_file.h"

#include <cstdio>

#include "gfx/bounding_hull.h"
#include "platform/file_replace.h"
#include "platform/hull/bounding_hull.h"

namespace {

// Nine significant digits read back as the same float.
std::string HullText(const hull::Mesh& solid) {
  std::string text = "xof 0303txt 0032\n";
  text += "// The bounding hull of " + std::to_string(solid.positions.size()) + " corners and " +
          std::to_string(solid.indices.size() / 3) +
          " triangles round the vertices of a mesh, made by xmesh-info --hull.\n";
  text += "Mesh BoundingHull {\n  " + std::to_string(solid.positions.size()) + ";\n";
  // Ample room: %.9g prints at most 16 characters, so a line of three stays below 60.
  char line[128];
  for (size_t i = 0; i < solid.positions.size(); ++i) {
    const hull::Point& p = solid.positions[i];
    // The number's own semicolon comes first, so corners are separated by ";," and the last ends
    // in ";;".
    std::snprintf(line, sizeof line, "  %.9g;%.9g;%.9g;%s\n", p[0], p[1], p[2],
                  i + 1 < solid.positions.size() ? "," : ";");
    text += line;
  }
  // Three indices make a triangle, so a tetrahedron's 12 give 4, and triangle t starts at index 3
  // * t.
  const size_t triangles = solid.indices.size() / 3;
  text += "  " + std::to_string(triangles) + ";\n";
  for (size_t t = 0; t < triangles; ++t) {
    std::snprintf(line, sizeof line, "  3;%u,%u,%u;%s\n", solid.indices[3 * t],
                  solid.indices[3 * t + 1], solid.indices[3 * t + 2],
                  t + 1 < triangles ? "," : ";");
    text += line;
  }
  return text + "}\n";
}

}  // namespace

bool WriteHullFile(const std::string& outPath, const std::string& name, const xfile::Mesh& mesh,
                   std::string& error) {
  std::vector<hull::Point> points;
  for (const xfile::Vertex& v : mesh.vertices)
    points.push_back({v.position[0], v.position[1], v.position[2]});
  hull::Mesh solid;
  if (!hull::BoundingHull(points, BoundingHullTriangles, solid, error)) {
    // The right side is read before the assignment, so the hull's own message is kept behind the
    // mesh name.
    error = name + ": no bounding hull: " + error;
    return false;
  }
  const std::string text = HullText(solid);
  return ReplaceFileWhole(outPath, text.data(), text.size(), error);
}
