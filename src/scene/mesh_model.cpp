/*
 * Loads a mesh with its materials and textures, or derives a bounding hull from a loaded model,
 * and draws the result subset by subset. Both ways of loading end in LoadTextures, which fills the
 * two arrays Render indexes by subset number. The model owns the mesh, the arrays and the textures
 * until Destroy. Scale and Render need a load that succeeded.
 */
#include "scene/mesh_model.h"

#include <cassert>
#include <cstring>

#include "gfx/bounding_hull.h"
#include "gfx/host_files.h"
#include "gfx/release.h"

std::string GetDirectory(const std::string& path) {
  const size_t lastBackslash = path.rfind('\\');
  if (lastBackslash == std::string::npos) return std::string();
  return path.substr(0, lastBackslash + 1);
}

HRESULT MeshModel::Load(IDirect3DDevice9* device, const std::string& path) {
  Path = path;
  Directory = GetDirectory(Path);
  ID3DXBuffer* materialBuffer = nullptr;
  if (FAILED(D3DXLoadMeshFromXA(Path.c_str(), D3DXMESH_SYSTEMMEM, device, nullptr, &materialBuffer,
                                nullptr, &MaterialCount, &MeshObject)))
    return E_FAIL;
  return LoadTextures(device, materialBuffer);
}

HRESULT MeshModel::LoadBoundingHull(IDirect3DDevice9* device, const MeshModel& model) {
  Path = model.Path;
  Directory = model.Directory;
  ID3DXBuffer* materialBuffer = nullptr;
  if (FAILED(CreateBoundingHull(device, model.MeshObject, BoundingHullTriangles, Path.c_str(),
                                &materialBuffer, &MaterialCount, &MeshObject)))
    return E_FAIL;
  return LoadTextures(device, materialBuffer);
}

// Expects MeshObject and MaterialCount to be set, and takes over materialBuffer: both ways out
// release it, so the callers must not.
HRESULT MeshModel::LoadTextures(IDirect3DDevice9* device, ID3DXBuffer* materialBuffer) {
  VertexCount = MeshObject->GetNumVertices();
  const auto* records = static_cast<const D3DXMATERIAL*>(materialBuffer->GetBufferPointer());
  Materials = new D3DMATERIAL9[MaterialCount];
  // The parentheses set each entry to null. A material without a texture keeps that null for
  // Render, and Destroy can walk the whole array even after a load that stopped midway.
  Textures = new IDirect3DTexture9*[MaterialCount]();
  for (uint32_t i = 0; i < MaterialCount; ++i) {
    Materials[i] = records[i].MatD3D;
    // The mesh file format has no ambient colour, so the loader leaves it black; with the diffuse
    // colour copied in, the material responds to ambient light.
    Materials[i].Ambient = Materials[i].Diffuse;
    const char* name = records[i].pTextureFilename;
    if (!name || !name[0]) continue;
    const std::string texturePath = TexturePath(Directory, name);
    if (FAILED(D3DXCreateTextureFromFileA(device, texturePath.c_str(), &Textures[i]))) {
      materialBuffer->Release();
      return E_FAIL;
    }
  }
  materialBuffer->Release();
  return S_OK;
}

HRESULT MeshModel::Scale(float factor) {
  assert(factor > 0.0f);
  void* data = nullptr;
  if (FAILED(MeshObject->LockVertexBuffer(0, &data))) return E_FAIL;
  auto* bytes = static_cast<uint8_t*>(data);
  const DWORD stride = MeshObject->GetNumBytesPerVertex();
  // Changes the three floats at the start of each vertex and steps over the rest. Normals can
  // stay, since an equal positive factor on all axes keeps their directions. The change is made in
  // place, so calls multiply: 2 and then 3 scales by 6.
  for (uint32_t i = 0; i < VertexCount; ++i) {
    float position[3];
    std::memcpy(position, bytes, sizeof position);
    for (float& coordinate : position) coordinate *= factor;
    std::memcpy(bytes, position, sizeof position);
    bytes += stride;
  }
  return MeshObject->UnlockVertexBuffer();
}

// Leaves its world matrix and the last subset's material and texture set on the device.
HRESULT MeshModel::Render(IDirect3DDevice9* device, D3DXMATRIX world) {
  device->SetTransform(D3DTS_WORLD, &world);
  for (uint32_t i = 0; i < MaterialCount; ++i) {
    device->SetMaterial(&Materials[i]);
    device->SetTexture(0, Textures[i]);
    MeshObject->DrawSubset(i);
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
  if (Textures) {
    // The textures have to be released before their array is deleted. MaterialCount must still
    // hold the value the array was made with.
    for (uint32_t i = 0; i < MaterialCount; ++i) ReleaseObject(Textures[i]);
  }
  delete[] Textures;
  Textures = nullptr;
  ReleaseObject(MeshObject);
  return S_OK;
}
