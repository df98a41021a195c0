// CreateBoundingHull: the hull of a loaded mesh's positions, as a mesh.
#include <cstring>
#include <string>

#include "gfx/bounding_hull.h"
#include "platform/d3dx/mesh_build.h"
#include "platform/file_path.h"
#include "platform/hull/bounding_hull.h"

namespace {

// Each vertex record begins with its position.
HRESULT ReadPositions(ID3DXMesh* mesh, std::vector<hull::Point>& points) {
  void* data = nullptr;
  const HRESULT locked = mesh->LockVertexBuffer(D3DLOCK_READONLY, &data);
  if (FAILED(locked)) return locked;
  const auto* bytes = static_cast<const uint8_t*>(data);
  const DWORD stride = mesh->GetNumBytesPerVertex();
  points.resize(mesh->GetNumVertices());
  // The stride comes from the mesh, so any further vertex fields are stepped over, whatever their
  // size.
  for (hull::Point& point : points) {
    std::memcpy(point.data(), bytes, sizeof point);
    bytes += stride;
  }
  return mesh->UnlockVertexBuffer();
}

// Only positions and indices come from the hull; the other vertex fields get fixed values. One
// subset spans all the indices, and a single unnamed material goes with it.
xfile::Mesh MeshOf(const hull::Mesh& solid) {
  xfile::Mesh mesh;
  for (const hull::Point& p : solid.positions) {
    xfile::Vertex vertex{{p[0], p[1], p[2]}, {0, 0, 0}, {0, 0}, 0xFFFFFFFFu};
    mesh.vertices.push_back(vertex);
  }
  mesh.indices = solid.indices;
  mesh.subsets = {{0, static_cast<uint32_t>(solid.indices.size())}};
  mesh.materials = {xfile::Material{{1, 1, 1, 1}, 0, {0, 0, 0}, {0, 0, 0}, ""}};
  return mesh;
}

}  // namespace

// Builds in memory first: positions, then the hull within maxTriangles, then the device mesh. The
// materials and numMaterials outputs are optional, so a null there is not refused.
HRESULT CreateBoundingHull(IDirect3DDevice9* device, ID3DXMesh* mesh, DWORD maxTriangles,
                           const char* name, ID3DXBuffer** materials, DWORD* numMaterials,
                           ID3DXMesh** hull) {
  if (!device || !mesh || !name || !hull) {
    SetFailureText("CreateBoundingHull: needs a device, a mesh, a name and a mesh output");
    return D3DERR_INVALIDCALL;
  }
  std::vector<hull::Point> points;
  HRESULT result = ReadPositions(mesh, points);
  if (FAILED(result)) return result;
  const std::string shown = HostPath(name);  // as every other line names a file
  hull::Mesh solid;
  std::string error;
  // The hull code gives its reason in error, which is passed on behind the file's name.
  if (!hull::BoundingHull(points, maxTriangles, solid, error)) {
    SetFailureText(shown + ": no bounding hull: " + error);
    return D3DXERR_INVALIDDATA;
  }
  const xfile::Mesh made = MeshOf(solid);
  result = BuildMesh(device, made, shown, hull);
  if (FAILED(result)) return result;
  // Filled only after the mesh is built, so on a failure neither material output has been touched.
  if (materials) *materials = MaterialBuffer(made.materials);
  if (numMaterials) *numMaterials = static_cast<DWORD>(made.materials.size());
  return S_OK;
}
