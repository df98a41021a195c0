/*
 * Turns a .X mesh into something that can be drawn, scaled and released. Load reads the mesh from
 * a file and LoadBoundingHull makes one from another model's vertices; both then go through
 * LoadTextures, which copies the material buffer into Materials and Textures. Those two arrays and
 * the mesh's subsets share one numbering, so RenderWith draws subset i with entry i of each. A
 * model has to be loaded before it is scaled or drawn, and Destroy also copes with one whose
 * loading stopped halfway.
 */
#include "scene/mesh_model.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gfx/bounding_hull.h"
#include "gfx/host_files.h"
#include "gfx/release.h"
#include "gfx/result.h"

namespace {

// Which materials have triangles: a texture no triangle shows is not loaded.
std::vector<bool> UsedSubsets(ID3DXMesh* mesh, uint32_t materials) {
  std::vector<bool> used(materials, false);
  DWORD size = 0;
  // Without a readable table every material counts as used: a texture may then be loaded that
  // nothing shows, but none that is needed is left out.
  if (FAILED(mesh->GetAttributeTable(nullptr, &size))) return std::vector<bool>(materials, true);
  // The call with a null table only reports how many ranges there are; the second call fills them
  // in.
  std::vector<D3DXATTRIBUTERANGE> table(size);
  mesh->GetAttributeTable(table.data(), &size);
  // A range whose id is past the material count is passed over, as it would index outside used.
  for (const D3DXATTRIBUTERANGE& range : table)
    if (range.AttribId < materials && range.FaceCount > 0) used[range.AttribId] = true;
  return used;
}

}  // namespace

std::string ShownPath(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::string GetDirectory(const std::string& path) {
  // "Materials\tree.x" gives "Materials\", and "tree.x" gives an empty string, so a name appended
  // to the result needs no separator added.
  const size_t lastBackslash = path.rfind('\\');
  if (lastBackslash == std::string::npos) return std::string();
  return path.substr(0, lastBackslash + 1);
}

HRESULT MeshModel::Load(IDirect3DDevice9* device, const std::string& path, MeshRole role) {
  Path = path;
  Directory = GetDirectory(Path);
  ID3DXBuffer* materialBuffer = nullptr;
  // System memory keeps the vertices and indices where the CPU can lock and read them, as Scale
  // does here.
  if (FAILED(D3DXLoadMeshFromXA(Path.c_str(), D3DXMESH_SYSTEMMEM, device, nullptr, &materialBuffer,
                                nullptr, &MaterialCount, &MeshObject)))
    return E_FAIL;
  return LoadTextures(device, materialBuffer, role);
}

HRESULT MeshModel::LoadBoundingHull(IDirect3DDevice9* device, const MeshModel& model) {
  Path = model.Path;
  Directory = model.Directory;
  ID3DXBuffer* materialBuffer = nullptr;
  // The hull is computed from the model's vertices as they are now, so any scaling done to the
  // model earlier is already in it.
  if (FAILED(CreateBoundingHull(device, model.MeshObject, BoundingHullTriangles, Path.c_str(),
                                &materialBuffer, &MaterialCount, &MeshObject)))
    return E_FAIL;
  return LoadTextures(device, materialBuffer, MeshRole::Occluder);
}

HRESULT MeshModel::LoadTextures(IDirect3DDevice9* device, ID3DXBuffer* materialBuffer,
                                MeshRole role) {
  VertexCount = MeshObject->GetNumVertices();
  PlainColour = role == MeshRole::Drawn && !(MeshObject->GetFVF() & D3DFVF_DIFFUSE);
  const std::vector<bool> used = UsedSubsets(MeshObject, MaterialCount);
  const auto* records = static_cast<const D3DXMATERIAL*>(materialBuffer->GetBufferPointer());
  Materials = new D3DMATERIAL9[MaterialCount];
  // The parentheses null every slot. Materials without a texture keep that null, which RenderWith
  // binds as no texture.
  Textures = new IDirect3DTexture9*[MaterialCount]();
  HRESULT result = S_OK;
  for (uint32_t i = 0; i < MaterialCount; ++i) {
    Materials[i] = records[i].MatD3D;
    // The X format holds no ambient colour, so the diffuse one stands in; ambient light alone then
    // shows the material's colour.
    Materials[i].Ambient = Materials[i].Diffuse;
    const char* name = records[i].pTextureFilename;
    // After a failed texture the loop still copies the remaining materials but loads nothing more,
    // so result keeps the first failure.
    if (role == MeshRole::Drawn && used[i] && name && name[0] && SUCCEEDED(result))
      result = LoadTexture(device, name, i);
  }
  // Released only after the loop, because each name points into this buffer.
  materialBuffer->Release();
  return result;
}

HRESULT MeshModel::LoadTexture(IDirect3DDevice9* device, const char* name, uint32_t material) {
  const std::string texturePath = TexturePath(Directory, name);
  // A missing file leaves the slot null and returns S_OK, so LoadTextures carries on with the next
  // material.
  if (!NamesFile(texturePath)) {
    const std::string line = ShownPath(Path) + ": texture " + name + " not found (looked for " +
                             ShownPath(texturePath) + "); drawn without it";
    std::fprintf(stderr, "occlusion-culling: warning: %s\n", VisibleText(line).c_str());
    return S_OK;
  }
  return D3DXCreateTextureFromFileA(device, texturePath.c_str(), &Textures[material]);
}

HRESULT MeshModel::Scale(float factor) {
  assert(factor > 0.0f);
  void* data = nullptr;
  if (FAILED(MeshObject->LockVertexBuffer(0, &data))) return E_FAIL;
  auto* bytes = static_cast<uint8_t*>(data);
  const DWORD stride = MeshObject->GetNumBytesPerVertex();
  for (uint32_t i = 0; i < VertexCount; ++i) {
    float position[3];
    // The position is taken to be the first three floats of each vertex; stride steps over
    // whatever follows it, such as normals or texture coordinates, which stay unscaled.
    std::memcpy(position, bytes, sizeof position);
    for (float& coordinate : position) coordinate *= factor;
    std::memcpy(bytes, position, sizeof position);
    bytes += stride;
  }
  return MeshObject->UnlockVertexBuffer();
}

HRESULT MeshModel::Render(IDirect3DDevice9* device, D3DXMATRIX world) {
  return RenderWith(device, world, MeshObject);
}

HRESULT MeshModel::RenderWith(IDirect3DDevice9* device, D3DXMATRIX world, ID3DXMesh* mesh) {
  device->SetTransform(D3DTS_WORLD, &world);
  for (uint32_t i = 0; i < MaterialCount; ++i) {
    device->SetMaterial(&Materials[i]);
    device->SetTexture(0, Textures[i]);
    const bool lit = PlainColour && !Textures[i];
    if (lit) device->SetRenderState(D3DRS_LIGHTING, TRUE);
    mesh->DrawSubset(i);
    // Lighting is switched off rather than restored to an earlier value, so callers are expected
    // to come in with it off.
    if (lit) device->SetRenderState(D3DRS_LIGHTING, FALSE);
  }
  return S_OK;
}

HRESULT MeshModel::RenderAt(IDirect3DDevice9* device, float x, float y, float z) {
  D3DXMATRIX world;
  D3DXMatrixTranslation(&world, x, y, z);
  return Render(device, world);
}

HRESULT MeshModel::Destroy() {
  delete[] Materials;
  Materials = nullptr;
  // Loading can fail before the arrays exist while MaterialCount is already set, so the loop must
  // not run on a null Textures.
  if (Textures) {
    for (uint32_t i = 0; i < MaterialCount; ++i) ReleaseObject(Textures[i]);
  }
  delete[] Textures;
  Textures = nullptr;
  ReleaseObject(MeshObject);
  return S_OK;
}
