#include "tree_shape.h"

#include <algorithm>
#include <cmath>

#include "platform/file_path.h"
#include "platform/xfile/xfile.h"

TreeShapeRecord TreeShape{{0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f};

namespace {

float Distance(const float* position, const D3DXVECTOR3& centre) {
  const float dx = position[0] - centre.x, dy = position[1] - centre.y,
              dz = position[2] - centre.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

bool LoadTreeShape(const std::string& path, std::string* error) {
  xfile::Mesh mesh;
  if (!xfile::ReadMesh(HostPath(path), mesh, *error)) return false;
  if (mesh.vertices.empty()) {
    *error = path + ": no vertices";
    return false;
  }
  float low[3], high[3];
  for (int axis = 0; axis < 3; ++axis) low[axis] = high[axis] = mesh.vertices[0].position[axis];
  TreeShapeRecord shape{};
  for (const xfile::Vertex& vertex : mesh.vertices) {
    const float* p = vertex.position;
    for (int axis = 0; axis < 3; ++axis) {
      low[axis] = std::min(low[axis], p[axis]);
      high[axis] = std::max(high[axis], p[axis]);
    }
    shape.reach = std::max(shape.reach, std::hypot(p[0], p[2]));
  }
  shape.centre = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
  shape.top = high[1];
  for (const xfile::Vertex& vertex : mesh.vertices) {
    shape.radius = std::max(shape.radius, Distance(vertex.position, shape.centre));
  }
  TreeShape = shape;
  return true;
}
