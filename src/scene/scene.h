// The scene: its models and the list of objects, the forest's trees or those
// of a scene file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/d3dx9.h"
#include "scene/mesh_model.h"

// One object (a tree of the forest, or an object of a scene file); a plain
// record copied by value. The models are not owned. BoundingMesh is both its
// occluder and what its test draws; an object that does not occlude is only
// tested, drawn without writing depth.
struct SceneObject {
  MeshModel* Mesh;
  MeshModel* BoundingMesh;
  D3DXVECTOR3 Position;
  D3DXMATRIX World;  // rebuilt from Position and Yaw at the start of every frame
  bool Visible;      // this frame's occlusion result
  float Yaw = 0.0f;  // radians about the y axis, as D3DXMatrixRotationY turns
  bool Occludes = true;
};

// The objects in creation order; index i names the same object for the whole run.
extern std::vector<SceneObject> ObjectList;

// Null where the scene has none. TreeMesh and TreeBoundingMesh are the
// forest's, null when a scene file places the objects.
extern MeshModel* TerrainMesh;
extern MeshModel* SkyboxMesh;
extern MeshModel* TreeMesh;
extern MeshModel* TreeBoundingMesh;
// The models a scene file names, owned here, destroyed with the others.
extern std::vector<MeshModel*> SceneModels;

constexpr int TreeCount = 300;
// The most trees a forest may have: --trees and the panel's field stop there,
// and so do a scene file's objects.
constexpr int MaxTrees = 100000;
// The scales a model may be given, by --tree-scale or a scene file.
constexpr float MinTreeScale = 0.001f;
constexpr float MaxTreeScale = 1000.0f;

// A scene of one's own instead of the forest: the file (a host path, empty
// for none), and whether the terrain is drawn into the occlusion buffer
// before the objects (--terrain-occludes, or the file's terrain line).
struct SceneSettingsRecord {
  std::string File;
  bool TerrainOccludes = false;
};
extern SceneSettingsRecord SceneSettings;

// What LoadScene places without a scene file: the number of trees, and the generator's seed when
// one was chosen (so that a view can be reproduced); without one the seed is
// the calendar time, which LoadScene then keeps in Seed. The tree's mesh and
// its occluder are files in the system's backslash form; with no occluder
// file the occluder is made from the tree's vertices
// (MeshModel::LoadBoundingHull). Both are scaled by TreeScale (> 0) where it
// is not 1. An own tree (--tree) stands with its lowest point on the ground;
// the default one where it always has, at y 12. An own occluder loads no
// texture; the default one's shows in the occlusion buffer. The command
// line may change them before start-up.
struct ForestSettingsRecord {
  int Trees;
  bool SeedChosen;
  uint32_t Seed;
  std::string TreeFile = "Materials\\tree.x";
  std::string TreeBoundsFile = "Materials\\tree_bounding.x";
  float TreeScale = 1.0f;
  bool OwnTree = false;
  bool OwnBounds = false;
};
extern ForestSettingsRecord ForestSettings;

// Loads the four models and places the trees, or, with SceneSettings.File,
// the scene that file describes (LoadSceneFile). E_FAIL at the first model
// that fails, leaving the ones before it loaded and no objects.
HRESULT LoadScene();
// Destroys the models' levels of detail (DestroyDetailLevels), then destroys and deletes the models
// (sky box, terrain, tree, occluder, in that order, then the scene file's) and nulls their
// pointers; one never made is passed over. Forgets the ground.
void DestroyModels();

// The scene's pseudo-random generator: 32-bit state, each draw giving 0..32767.
void SeedRandom(uint32_t seed);
int DrawRandom();
// A draw mapped onto -1..1, computed in single precision: draws below 16384
// give 0 down to about -1, the others about +1 down to 0.
float Spread(int draw);
// Appends one tree per pair of draws: z from the first, x from the second,
// both 150 x Spread, at y 12.0 (an own tree: on the ground, StandingHeight).
void PlaceTrees(int count);
// Replaces the forest with the one LoadScene would place from --trees and
// --seed of these values, and keeps them in ForestSettings. The trees'
// World matrices are built by the next frame (PlaceWorldMatrices).
void ReplaceForest(int trees, uint32_t seed);
// Sets every object's World to its turn by Yaw (none at 0) and then the
// translation to its Position; the frame
// calls it after the camera step, before anything draws or culls a tree.
void PlaceWorldMatrices();
