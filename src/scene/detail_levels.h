// Levels of detail of the drawn models: each model with enough triangles gets
// coarser meshes, made from its own, and the sizes its impostor (a picture of
// it drawn on a quad, made by the frame) is fitted to. Keyed by the model, so
// that every model a scene draws may have them.
#pragma once

#include <deque>

#include "gfx/d3dx9.h"
#include "scene/mesh_model.h"

// A model with fewer triangles draws only as itself.
constexpr DWORD DetailMinTriangles = 400;
// The coarser meshes' shares of the model's triangles, finest first.
constexpr float DetailMeshShares[] = {0.35f, 0.1f};
constexpr int DetailMeshCount = sizeof DetailMeshShares / sizeof DetailMeshShares[0];
// The levels a model with levels has: its own mesh, the coarser meshes, the
// impostor last.
constexpr int DetailLevelCount = DetailMeshCount + 2;
constexpr int ImpostorLevel = DetailLevelCount - 1;
// The impostor's pictures: this many views round the vertical axis, each a
// square tile of ImpostorTileTexels a side, and one from above.
constexpr int ImpostorViews = 8;
constexpr int ImpostorTileTexels = 128;

struct DetailMesh {
  ID3DXMesh* Mesh;  // the model's own for level 0 (not owned), else owned here
  DWORD Triangles;
  DWORD Vertices;  // the vertices its triangles reach
};

// The levels of one model. Error[k] is how far level k strays from the
// model, in the model's units, never less than the level before's (0 for
// the model itself): as made, the coarser meshes' geometric error and the
// impostor the coarsest mesh's; once Measured (the frame renders the
// impostor against the model, detail_errors.h), the impostor's the larger
// of that and the size of its disagreement in pictures. The model stands about its vertical
// axis x = z = 0: Radius is its vertices' greatest distance from that axis,
// Bottom and Top their least and greatest y.
struct ModelDetail {
  MeshModel* Model;
  DetailMesh Meshes[DetailMeshCount + 1];
  float Error[DetailLevelCount];
  float Radius, Bottom, Top;
  bool Measured;
};

// The models that have levels, in the order they were first asked for; a
// record stays where it is while others are added.
extern std::deque<ModelDetail> ModelDetails;

// The model's levels, made when first asked for; null for a model with too
// few triangles or whose levels could not be made (said once on stderr).
ModelDetail* DetailOf(MeshModel* model);
// Destroys every model's coarser meshes; DestroyModels calls it before the
// models go.
void DestroyDetailLevels();
