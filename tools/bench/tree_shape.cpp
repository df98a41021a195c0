/*
 * Reduces a mesh file to the two numbers in the global TreeShape, which is assigned only after a
 * successful read.
 */
#include "tree_shape.h"

#include <algorithm>
#include <cmath>

#include "platform/file_path.h"
#include "platform/xfile/xfile.h"

TreeShapeRecord TreeShape{0.0f, 0.0f};

bool LoadTreeShape(const std::string& path, float scale, std::string* error) {
  xfile::Mesh mesh;
  if (!xfile::ReadMesh(HostPath(path), mesh, *error)) return false;
  if (mesh.vertices.empty()) {
    *error = path + ": no vertices";
    return false;
  }
  // The top starts from a real vertex, not zero, so a mesh wholly below y = 0 still gets its true,
  // negative top.
  TreeShapeRecord shape{0.0f, mesh.vertices[0].position[1]};
  for (const xfile::Vertex& vertex : mesh.vertices) {
    const float* p = vertex.position;
    shape.top = std::max(shape.top, p[1]);
    shape.reach = std::max(shape.reach, std::hypot(p[0], p[2]));
  }
  TreeShape = {shape.reach * scale, shape.top * scale};
  return true;
}
