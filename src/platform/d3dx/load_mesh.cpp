// D3DXLoadMeshFromXA: the .X reader's mesh put into device buffers, and its
// materials into a D3DXMATERIAL buffer.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/d3dx9.h"
#include "platform/d3dx/d3dx_buffer.h"
#include "platform/d3dx/mesh_build.h"
#include "platform/d3dx/mesh_object.h"
#include "platform/file_path.h"
#include "platform/xfile/xfile.h"

namespace {

// The format follows what the file supplied; the position is there in every case. StrideOf and
// WriteVertex both work from this value.
DWORD FvfOf(const xfile::Mesh& mesh) {
  return D3DFVF_XYZ | (mesh.hasNormals ? D3DFVF_NORMAL : 0) |
         (mesh.hasColors ? D3DFVF_DIFFUSE : 0) | (mesh.hasTextureCoords ? D3DFVF_TEX1 : 0);
}

// Must add up to exactly what WriteVertex puts out for the same format: position, normal and
// texture coordinates give 12 + 12 + 8 = 32 bytes. A new field has to be added in both places, or
// the vertices overlap or leave gaps.
UINT StrideOf(DWORD fvf) {
  return 12 + ((fvf & D3DFVF_NORMAL) ? 12 : 0) + ((fvf & D3DFVF_DIFFUSE) ? 4 : 0) +
         ((fvf & D3DFVF_TEX1) ? 8 : 0);
}

// The fields the format carries, in FVF order: position, normal, diffuse, texture coordinates.
void WriteVertex(const xfile::Vertex& vertex, DWORD fvf, uint8_t* out) {
  // Moves the output on by each field written, so a field the format lacks takes no room and the
  // next one closes up.
  const auto put = [&out](const void* data, size_t size) {
    std::memcpy(out, data, size);
    out += size;
  };
  put(vertex.position, sizeof vertex.position);
  if (fvf & D3DFVF_NORMAL) put(vertex.normal, sizeof vertex.normal);
  if (fvf & D3DFVF_DIFFUSE) put(&vertex.color, sizeof vertex.color);
  if (fvf & D3DFVF_TEX1) put(vertex.uv, sizeof vertex.uv);
}

HRESULT Fail(HRESULT result, const std::string& text) {
  SetFailureText(text);
  return result;
}

// Needs out.fvf and out.stride filled in beforehand. The length fits a UINT because BuildMesh runs
// CheckSize first.
HRESULT CreateVertexBuffer(IDirect3DDevice9* device, const xfile::Mesh& mesh, MeshBuffers& out) {
  const size_t length = mesh.vertices.size() * out.stride;
  HRESULT result = device->CreateVertexBuffer(static_cast<UINT>(length), 0, out.fvf,
                                              D3DPOOL_SYSTEMMEM, out.vertices.Out(), nullptr);
  if (FAILED(result)) return result;
  void* data = nullptr;
  result = out.vertices->Lock(0, 0, &data, 0);
  if (FAILED(result)) return result;
  auto* bytes = static_cast<uint8_t*>(data);
  for (const xfile::Vertex& vertex : mesh.vertices) {
    WriteVertex(vertex, out.fvf, bytes);
    bytes += out.stride;
  }
  return out.vertices->Unlock();
}

// Narrowing to 16 bits loses nothing as long as the caller picks that width only for meshes whose
// indices fit it.
template <typename Index>
void CopyIndices(const std::vector<uint32_t>& indices, void* data) {
  auto* out = static_cast<Index*>(data);
  for (uint32_t index : indices) *out++ = static_cast<Index>(index);
}

HRESULT CreateIndexBuffer(IDirect3DDevice9* device, const xfile::Mesh& mesh, MeshBuffers& out) {
  // With 65536 vertices the highest index is 65535, which still fits 16 bits; one vertex more
  // calls for 32-bit indices.
  const bool narrow = mesh.vertices.size() <= 0x10000;
  // Recorded for later readers of the index buffer, who learn the width of its entries from
  // GetOptions.
  out.options = narrow ? 0 : D3DXMESH_32BIT;
  const size_t length = mesh.indices.size() * (narrow ? 2 : 4);
  HRESULT result = device->CreateIndexBuffer(static_cast<UINT>(length), 0,
                                             narrow ? D3DFMT_INDEX16 : D3DFMT_INDEX32,
                                             D3DPOOL_SYSTEMMEM, out.indices.Out(), nullptr);
  if (FAILED(result)) return result;
  void* data = nullptr;
  result = out.indices->Lock(0, 0, &data, 0);
  if (FAILED(result)) return result;
  if (narrow) {
    CopyIndices<uint16_t>(mesh.indices, data);
  } else {
    CopyIndices<uint32_t>(mesh.indices, data);
  }
  return out.indices->Unlock();
}

// Keeps one range per subset in the file's order, since DrawSubset takes the position in this list
// as the attribute id. An empty subset keeps its place with zero counts.
std::vector<MeshSubsetRange> SubsetRanges(const xfile::Mesh& mesh) {
  std::vector<MeshSubsetRange> ranges;
  for (const xfile::Subset& subset : mesh.subsets) {
    MeshSubsetRange range{subset.firstIndex, subset.indexCount / 3, 0, 0};
    assert(subset.firstIndex + subset.indexCount <= mesh.indices.size());
    // An empty run has no lowest or highest index to dereference.
    if (range.triangleCount > 0) {
      const auto first = mesh.indices.begin() + subset.firstIndex;
      const auto [low, high] = std::minmax_element(first, first + subset.indexCount);
      range.minIndex = *low;
      // Counts both ends: indices reaching from 4 to 9 span 6 vertices.
      range.vertexSpan = *high - *low + 1;
    }
    ranges.push_back(range);
  }
  return ranges;
}

}  // namespace

// Everything goes into one allocation, so releasing the buffer frees the names along with the
// records. The first pass adds up the size and the second fills it; both must skip the same empty
// names. Two materials, one of them with the name "a.bmp", take two records and 6 bytes.
ID3DXBuffer* MaterialBuffer(const std::vector<xfile::Material>& materials) {
  size_t size = materials.size() * sizeof(D3DXMATERIAL);
  for (const xfile::Material& material : materials)
    if (!material.textureFilename.empty()) size += material.textureFilename.size() + 1;
  auto* buffer = new D3DXBufferObject(size);
  auto* records = static_cast<D3DXMATERIAL*>(buffer->GetBufferPointer());
  // The names start right after the last record and are packed end to end.
  char* names = reinterpret_cast<char*>(records + materials.size());
  for (const xfile::Material& material : materials) {
    D3DMATERIAL9& out = records->MatD3D;
    out.Diffuse = {material.diffuse[0], material.diffuse[1], material.diffuse[2],
                   material.diffuse[3]};
    out.Ambient = {0.0f, 0.0f, 0.0f, 0.0f};
    // The material's specular and emissive colours are read as three components, so the fourth is
    // set to 1 here.
    out.Specular = {material.specular[0], material.specular[1], material.specular[2], 1.0f};
    out.Emissive = {material.emissive[0], material.emissive[1], material.emissive[2], 1.0f};
    out.Power = material.power;
    records->pTextureFilename = nullptr;
    if (!material.textureFilename.empty()) {
      records->pTextureFilename = names;
      // The extra byte is the terminating zero that c_str() supplies, counted in the size above as
      // well.
      const size_t length = material.textureFilename.size() + 1;
      std::memcpy(names, material.textureFilename.c_str(), length);
      names += length;
    }
    ++records;
  }
  return buffer;
}

namespace {

// Refuses what the device buffers cannot hold.
bool CheckSize(const xfile::Mesh& mesh, const std::string& name, UINT stride) {
  if (mesh.indices.empty()) {
    SetFailureText(name + ": the mesh has no triangles");
    return false;
  }
  // Keeps the byte lengths within 32 bits before they are cast to UINT. At a stride of 32 the
  // limit is 134217727 vertices. Indices are counted at four bytes each even if two will do.
  if (mesh.vertices.size() > UINT32_MAX / stride || mesh.indices.size() > UINT32_MAX / 4) {
    SetFailureText(name + ": the mesh is too large (" + std::to_string(mesh.vertices.size()) +
                   " vertices, " + std::to_string(mesh.indices.size()) + " indices)");
    return false;
  }
  return true;
}

}  // namespace

HRESULT BuildMesh(IDirect3DDevice9* device, const xfile::Mesh& mesh, const std::string& name,
                  ID3DXMesh** result) {
  MeshBuffers buffers;
  // The order matters: the format gives the stride, the stride is needed for the size check, and
  // the check comes before any buffer is created.
  buffers.fvf = FvfOf(mesh);
  buffers.stride = StrideOf(buffers.fvf);
  if (!CheckSize(mesh, name, buffers.stride)) return D3DXERR_INVALIDDATA;
  buffers.vertexCount = static_cast<DWORD>(mesh.vertices.size());
  buffers.faceCount = static_cast<DWORD>(mesh.indices.size() / 3);
  buffers.subsets = SubsetRanges(mesh);
  // If either buffer fails, the holders in `buffers` release what was already created, and *result
  // is left alone.
  HRESULT created = CreateVertexBuffer(device, mesh, buffers);
  if (SUCCEEDED(created)) created = CreateIndexBuffer(device, mesh, buffers);
  if (FAILED(created))
    return Fail(created, name + ": cannot create the mesh buffers: " + ResultText(created));
  *result = new MeshObject(device, std::move(buffers));
  return S_OK;
}

// The buffers live in system memory whatever the options say, so that a
// mesh outlives a device reset.
HRESULT D3DXLoadMeshFromXA(const char* fileName, DWORD /*options*/, IDirect3DDevice9* device,
                           ID3DXBuffer** adjacency, ID3DXBuffer** materials,
                           ID3DXBuffer** effectInstances, DWORD* numMaterials, ID3DXMesh** mesh) {
  // The two unsupported outputs are refused rather than left unfilled; the materials and their
  // count may each be null.
  if (!fileName || !device || !mesh || adjacency || effectInstances)
    return Fail(D3DERR_INVALIDCALL,
                "D3DXLoadMeshFromXA: needs a file, a device and a mesh output; adjacency and "
                "effect instances are not supported");
  const std::string hostPath = HostPath(fileName);
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(hostPath, bytes, error)) return Fail(E_FAIL, error);
  xfile::Mesh read;
  if (!xfile::ReadMeshFromMemory(bytes.data(), bytes.size(), hostPath, read, error))
    return Fail(D3DXERR_INVALIDDATA, error);
  // A local pointer, so the caller's *mesh is written only once the build has succeeded.
  ID3DXMesh* built = nullptr;
  const HRESULT result = BuildMesh(device, read, hostPath, &built);
  if (FAILED(result)) return result;
  *mesh = built;
  // Made last, so that no failure return above leaves a material buffer behind. The caller
  // receives its one reference.
  if (materials) *materials = MaterialBuffer(read.materials);
  if (numMaterials) *numMaterials = static_cast<DWORD>(read.materials.size());
  return S_OK;
}
