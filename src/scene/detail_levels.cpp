/*
 * Makes each model's coarser meshes on first request and remembers both outcomes: finished records
 * in ModelDetails, refused models in ModelsWithout. DetailOf looks in both before MakeDetail does
 * any work. DestroyDetailLevels empties both.
 */
#include "scene/detail_levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "gfx/device.h"
#include "gfx/release.h"
#include "gfx/result.h"
#include "gfx/simplified_mesh.h"

std::deque<ModelDetail> ModelDetails;

namespace {

std::set<MeshModel*> ModelsWithout;  // asked for, and too small or failed

// The vertices a mesh's triangles reach.
DWORD ReachedVertices(ID3DXMesh* mesh) {
  void* data = nullptr;
  // If the indices can't be read, every vertex is taken as reached, the highest count possible.
  if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &data))) return mesh->GetNumVertices();
  std::vector<bool> reached(mesh->GetNumVertices(), false);
  const bool wide = mesh->GetOptions() & D3DXMESH_32BIT;
  for (size_t i = 0; i < size_t(mesh->GetNumFaces()) * 3; ++i)
    reached[wide ? static_cast<const uint32_t*>(data)[i] : static_cast<const uint16_t*>(data)[i]] =
        true;
  mesh->UnlockIndexBuffer();
  return DWORD(std::count(reached.begin(), reached.end(), true));
}

bool MeasureExtent(ID3DXMesh* mesh, ModelDetail& detail) {
  void* data = nullptr;
  if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data))) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  detail.Radius = 0.0f;
  detail.Bottom = INFINITY;
  detail.Top = -INFINITY;
  for (DWORD i = 0; i < mesh->GetNumVertices(); ++i) {
    float p[3];
    // Takes the position to be the first twelve bytes of each vertex, whatever follows it.
    std::memcpy(p, bytes + size_t(i) * mesh->GetNumBytesPerVertex(), sizeof p);
    detail.Radius = std::max(detail.Radius, std::sqrt(p[0] * p[0] + p[2] * p[2]));
    detail.Bottom = std::min(detail.Bottom, p[1]);
    detail.Top = std::max(detail.Top, p[1]);
  }
  mesh->UnlockVertexBuffer();
  return true;
}

// Starts at 1, since mesh 0 belongs to the model.
void DestroyMeshes(ModelDetail& detail) {
  for (int k = 1; k <= DetailMeshCount; ++k) ReleaseObject(detail.Meshes[k].Mesh);
}

bool MakeDetail(MeshModel* model, ModelDetail& detail) {
  detail = {};
  detail.Model = model;
  ID3DXMesh* own = model->MeshObject;
  detail.Meshes[0] = {own, own->GetNumFaces(), ReachedVertices(own)};
  for (int k = 1; k <= DetailMeshCount; ++k) {
    ID3DXMesh* coarser = nullptr;
    float error = 0.0f;
    // Each level is simplified from the model's own mesh and not from the level before, so its
    // error is measured against the original.
    if (FAILED(CreateSimplifiedMesh(Device, own, DetailMeshShares[k - 1], &coarser, &error))) {
      DestroyMeshes(detail);
      return false;
    }
    detail.Meshes[k] = {coarser, coarser->GetNumFaces(), ReachedVertices(coarser)};
    // Keeps the errors from falling as levels get coarser: after 0.20, a measured 0.15 is stored
    // as 0.20.
    detail.Error[k] = std::max(detail.Error[k - 1], error);
  }
  if (!MeasureExtent(own, detail)) {
    DestroyMeshes(detail);
    return false;
  }
  detail.Error[ImpostorLevel] = detail.Error[DetailMeshCount];
  return true;
}

}  // namespace

ModelDetail* DetailOf(MeshModel* model) {
  for (ModelDetail& detail : ModelDetails)
    if (detail.Model == model) return &detail;
  // A model whose mesh is missing is not remembered as refused, so it can still get levels once it
  // has one.
  if (!model || !model->MeshObject || ModelsWithout.count(model)) return nullptr;
  ModelDetail detail;
  if (model->MeshObject->GetNumFaces() < DetailMinTriangles || !MakeDetail(model, detail)) {
    if (model->MeshObject->GetNumFaces() >= DetailMinTriangles)
      std::fprintf(stderr,
                   "occlusion-culling: warning: %s: no levels of detail made; drawn whole\n",
                   model->Path.c_str());
    // Remembering the refusal keeps a costly failure from being repeated, and its warning from
    // being printed, on every request.
    ModelsWithout.insert(model);
    return nullptr;
  }
  ModelDetails.push_back(detail);
  // Adding at a deque's end moves no element, so pointers handed out earlier stay good until
  // DestroyDetailLevels.
  return &ModelDetails.back();
}

void DestroyDetailLevels() {
  for (ModelDetail& detail : ModelDetails) DestroyMeshes(detail);
  ModelDetails.clear();
  // The keys are addresses; a later model placed at an old one would otherwise be refused unseen.
  ModelsWithout.clear();
}
