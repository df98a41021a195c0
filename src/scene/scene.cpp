/*
 * Builds the forest, or hands over to the scene file loader, and later takes the models down
 * again. LoadScene loads the models, seeds the generator and has PlaceTrees append to ObjectList;
 * PlaceWorldMatrices then turns each object's position and yaw into its matrix. RandomState is
 * shared by all draws, so the same seed and count give the same forest only if nothing else draws
 * in between.
 */
#include "scene/scene.h"

#include <ctime>

#include "gfx/device.h"
#include "gfx/result.h"
#include "scene/detail_levels.h"
#include "scene/ground.h"
#include "scene/scene_file.h"
#include "scene/start_step.h"

std::vector<SceneObject> ObjectList;
MeshModel* TerrainMesh = nullptr;
MeshModel* SkyboxMesh = nullptr;
MeshModel* TreeMesh = nullptr;
MeshModel* TreeBoundingMesh = nullptr;
std::vector<MeshModel*> SceneModels;
SceneSettingsRecord SceneSettings;
ForestSettingsRecord ForestSettings{TreeCount, false, 0};

namespace {

uint32_t RandomState = 0;

HRESULT LoadModel(MeshModel*& model, const std::string& path, MeshRole role = MeshRole::Drawn) {
  NoteStartStep("loading " + ShownPath(path));
  // The global pointer is set before loading, so a model that fails halfway can still be found and
  // released by DestroyModels.
  model = new MeshModel();
  return model->Load(Device, path, role);
}

// The tree and its occluder as ForestSettings name them, scaled.
HRESULT LoadTree() {
  if (FAILED(LoadModel(TreeMesh, ForestSettings.TreeFile))) return E_FAIL;
  if (ForestSettings.TreeBoundsFile.empty()) {
    NoteStartStep("making the occluder of " + ShownPath(TreeMesh->Path) + " from " +
                  std::to_string(TreeMesh->VertexCount) + " vertices");
    TreeBoundingMesh = new MeshModel();
    // The hull is made while the tree is still unscaled; both are scaled by the same factor below.
    // Scaling the tree first would scale the hull twice.
    if (FAILED(TreeBoundingMesh->LoadBoundingHull(Device, *TreeMesh))) {
      SetFailureText(FailureText() + ": give --tree-bounds");  // an occluder of the user's own
      return E_FAIL;
    }
  } else if (FAILED(LoadModel(TreeBoundingMesh, ForestSettings.TreeBoundsFile,
                              ForestSettings.OwnBounds ? MeshRole::Occluder : MeshRole::Drawn))) {
    return E_FAIL;
  }
  if (ForestSettings.TreeScale == 1.0f) return S_OK;
  if (FAILED(TreeMesh->Scale(ForestSettings.TreeScale))) return E_FAIL;
  return TreeBoundingMesh->Scale(ForestSettings.TreeScale);
}

void DestroyModel(MeshModel*& model) {
  if (model) {
    model->Destroy();
    delete model;
    model = nullptr;
  }
}

}  // namespace

void SeedRandom(uint32_t seed) { RandomState = seed; }

int DrawRandom() {
  // Unsigned arithmetic wraps at 32 bits, which the generator relies on. Bits 16 to 30 form the
  // draw: from state 0 the new state is 2531011, and the draw is 38.
  RandomState = RandomState * 214013u + 2531011u;
  return static_cast<int>((RandomState >> 16) & 0x7FFF);
}

// Draw 8192 gives c of about 0.25 and a result of about -0.5; draw 24576 gives about 0.75 and 0.5.
// Both ends of the range land near 0 and the jump from -1 to +1 lies in the middle.
float Spread(int draw) {
  const float k = 1.0f / 32767.0f;
  const float c = static_cast<float>(draw) * k;
  if (c < 0.5f) return c * -2.0f;
  return (1.0f - c) * 2.0f;
}

void PlaceTrees(int count) {
  Footing footing{};
  // The footing is read from the mesh after LoadTree has scaled it. If it cannot be read, the
  // trees stay at y 12.
  const bool onGround = ForestSettings.OwnTree && ModelFooting(TreeMesh, &footing);
  for (int i = 0; i < count; ++i) {
    // Two separate statements fix the order of the draws; swapping them would give another forest
    // for the same seed.
    const float v1 = Spread(DrawRandom());
    const float v2 = Spread(DrawRandom());
    SceneObject tree{};
    tree.Mesh = TreeMesh;
    tree.BoundingMesh = TreeBoundingMesh;
    tree.Position = {150.0f * v2, 12.0f, 150.0f * v1};
    if (onGround) tree.Position.y = StandingHeight(footing, tree.Position.x, tree.Position.z, 0.0f);
    tree.Visible = false;
    ObjectList.push_back(tree);
  }
}

void ReplaceForest(int trees, uint32_t seed) {
  ForestSettings.Trees = trees;
  ForestSettings.SeedChosen = true;
  ForestSettings.Seed = seed;
  // Clearing and reseeding come before placing, so no old tree or generator state carries over;
  // the tree models already loaded are used again.
  ObjectList.clear();
  SeedRandom(seed);
  PlaceTrees(trees);
}

void PlaceWorldMatrices() {
  for (SceneObject& object : ObjectList) {
    const D3DXVECTOR3& p = object.Position;
    if (object.Yaw == 0.0f) {
      D3DXMatrixTranslation(&object.World, p.x, p.y, p.z);
      continue;
    }
    D3DXMatrixRotationY(&object.World, object.Yaw);
    // D3DX matrices take row vectors, so the fourth row holds the translation; writing it after
    // the rotation turns the object about its own origin and then moves it.
    object.World._41 = p.x;
    object.World._42 = p.y;
    object.World._43 = p.z;
  }
}

HRESULT LoadScene() {
  if (!SceneSettings.File.empty()) return LoadSceneFile(SceneSettings.File);
  if (FAILED(LoadModel(TerrainMesh, "Materials\\terrain.x"))) return E_FAIL;
  if (FAILED(LoadModel(SkyboxMesh, "Materials\\skybox.x"))) return E_FAIL;
  // The ground has to exist before PlaceTrees asks for standing heights, and only an own tree asks
  // for them.
  if (ForestSettings.OwnTree && !BuildGround(TerrainMesh)) {
    SetFailureText("Materials/terrain.x: its triangles cannot be read for the ground");
    return E_FAIL;
  }
  if (FAILED(LoadTree())) return E_FAIL;
  if (!ForestSettings.SeedChosen) ForestSettings.Seed = static_cast<uint32_t>(std::time(nullptr));
  SeedRandom(ForestSettings.Seed);
  PlaceTrees(ForestSettings.Trees);
  return S_OK;
}

void DestroyModels() {
  DestroyDetailLevels();
  DestroyModel(SkyboxMesh);
  DestroyModel(TerrainMesh);
  DestroyModel(TreeMesh);
  DestroyModel(TreeBoundingMesh);
  for (MeshModel*& model : SceneModels) DestroyModel(model);
  SceneModels.clear();
  ForgetGround();
}
