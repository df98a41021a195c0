// The scene: the four models and the list of trees.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/d3dx9.h"
#include "scene/mesh_model.h"

// One tree instance; a plain record copied by value. The models are not owned.
struct SceneObject {
  MeshModel* Mesh;
  MeshModel* BoundingMesh;
  D3DXVECTOR3 Position;
  D3DXMATRIX World;  // rebuilt from Position at the start of every frame
  bool Visible;      // this frame's occlusion result
};

// The trees in creation order; index i names the same tree for the whole run.
extern std::vector<SceneObject> ObjectList;

extern MeshModel* TerrainMesh;
extern MeshModel* SkyboxMesh;
extern MeshModel* TreeMesh;
extern MeshModel* TreeBoundingMesh;

constexpr int TreeCount = 300;
// The most trees a forest may have: --trees and the panel's field stop there.
constexpr int MaxTrees = 100000;

// What LoadScene places: the number of trees, and the generator's seed when
// one was chosen (so that a view can be reproduced); without one the seed is
// the calendar time, which LoadScene then keeps in Seed. The tree's mesh and
// its occluder are files in the system's backslash form; with no occluder
// file the occluder is made from the tree's vertices
// (MeshModel::LoadBoundingHull). Both are scaled by TreeScale (> 0) where it
// is not 1. The command line may change them before start-up.
struct ForestSettingsRecord {
  int Trees;
  bool SeedChosen;
  uint32_t Seed;
  std::string TreeFile = "Materials\\tree.x";
  std::string TreeBoundsFile = "Materials\\tree_bounding.x";
  float TreeScale = 1.0f;
};
extern ForestSettingsRecord ForestSettings;

// Loads the four models and places the trees. E_FAIL at the first model that
// fails, leaving the ones before it loaded.
HRESULT LoadScene();
// Destroys and deletes the four models (sky box, terrain, tree, occluder, in
// that order) and nulls their pointers; one never made is passed over.
void DestroyModels();

// The scene's pseudo-random generator: 32-bit state, each draw giving 0..32767.
void SeedRandom(uint32_t seed);
int DrawRandom();
// A draw mapped onto -1..1, computed in single precision: draws below 16384
// give 0 down to about -1, the others about +1 down to 0.
float Spread(int draw);
// Appends one tree per pair of draws: z from the first, x from the second,
// both 150 x Spread, at y 12.0.
void PlaceTrees(int count);
// Replaces the forest with the one LoadScene would place from --trees and
// --seed of these values, and keeps them in ForestSettings. The trees'
// World matrices are built by the next frame (PlaceWorldMatrices).
void ReplaceForest(int trees, uint32_t seed);
// Sets every tree's World to the translation to its Position; the frame
// calls it after the camera step, before anything draws or culls a tree.
void PlaceWorldMatrices();
