// LoadSceneFile: the models a scene file names, each loaded once for every
// scale it is used at, and its objects placed on the ground.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>

#include "gfx/device.h"
#include "gfx/result.h"
#include "scene/ground.h"
#include "scene/scene.h"
#include "scene/scene_file.h"
#include "scene/start_step.h"

namespace {

constexpr float Pi = 3.14159265358979f;

// A model as the scene uses it: a file drawn or loaded as an occluder, or the
// hull of a drawn model, at a scale.
enum class ModelUse { Drawn, Occluder, HullOf };
using ModelKey = std::tuple<ModelUse, std::string, float>;

// One loader serves one load. Load fills the globals TerrainMesh, SkyboxMesh, SceneModels and
// ObjectList, while models_ lets entries with the same use, file and scale share a model. A
// failing step sets the failure text and its E_FAIL goes straight up to LoadSceneFile.
class SceneLoader {
 public:
  explicit SceneLoader(std::string fileName) : fileName_(std::move(fileName)) {}

  HRESULT Load(const SceneDescription& d) {
    if (FAILED(LoadBackdrop(d.TerrainFile, d.TerrainLine, &TerrainMesh)) ||
        FAILED(LoadBackdrop(d.SkyFile, d.SkyLine, &SkyboxMesh)))
      return E_FAIL;
    // The ground has to be built before the entries are placed, because Place asks StandingHeight
    // for the height of objects that give none.
    if (!BuildGround(TerrainMesh))
      return Fail(d.TerrainLine, "the terrain's triangles cannot be read");
    // Objects gather here and reach ObjectList in one move at the end, so a fault in a later entry
    // leaves ObjectList as empty as LoadSceneFile made it.
    std::vector<SceneObject> objects;
    for (const SceneEntry& entry : d.Entries)
      if (FAILED(Place(entry, &objects))) return E_FAIL;
    ObjectList = std::move(objects);
    return S_OK;
  }

 private:
  HRESULT Fail(int line, const std::string& why) {
    SetFailureText(fileName_ + (line ? ":" + std::to_string(line) : std::string()) + ": " + why);
    return E_FAIL;
  }

  HRESULT LoadBackdrop(const std::string& file, int line, MeshModel** model) {
    // An empty name means none: it counts as success and leaves *model as it was.
    if (file.empty()) return S_OK;
    NoteStartStep("loading " + ShownPath(file));
    *model = new MeshModel();
    if (FAILED((*model)->Load(Device, file))) return Fail(line, FailureText());
    return S_OK;
  }

  // The model for the key, loaded (and scaled) when first asked for.
  MeshModel* Model(int line, const ModelKey& key, MeshModel* drawn = nullptr) {
    const auto found = models_.find(key);
    if (found != models_.end()) return found->second;
    auto* model = new MeshModel();
    // Listed before loading, so that a model whose load fails is still there for DestroyModels. It
    // enters models_ on success alone, so a lookup there never finds a half-loaded model.
    SceneModels.push_back(model);
    const auto [use, file, scale] = key;
    HRESULT result = S_OK;
    // A hull needs drawn to be non-null and already scaled: it takes its size from that mesh, so
    // Scale is not called on this branch.
    if (use == ModelUse::HullOf) {
      NoteStartStep("making the occluder of " + ShownPath(file) + " from " +
                    std::to_string(drawn->VertexCount) + " vertices");
      result = model->LoadBoundingHull(Device, *drawn);  // of the scaled mesh
      if (FAILED(result)) SetFailureText(FailureText() + ": give it an occluder file");
    } else {
      NoteStartStep("loading " + ShownPath(file));
      result =
          model->Load(Device, file, use == ModelUse::Drawn ? MeshRole::Drawn : MeshRole::Occluder);
      if (SUCCEEDED(result) && scale != 1.0f) result = model->Scale(scale);
    }
    if (FAILED(result)) {
      Fail(line, FailureText());
      return nullptr;
    }
    models_[key] = model;
    return model;
  }

  HRESULT Place(const SceneEntry& entry, std::vector<SceneObject>* objects) {
    SceneObject object{};
    object.Mesh = Model(entry.Line, {ModelUse::Drawn, entry.Mesh, entry.Scale});
    if (!object.Mesh) return E_FAIL;
    // Hull and None ask for the same key and so share one hull per mesh and scale; what tells them
    // apart is Occludes below.
    object.BoundingMesh =
        entry.Occluder == OccluderKind::File
            ? Model(entry.Line, {ModelUse::Occluder, entry.OccluderFile, entry.Scale})
            : Model(entry.Line, {ModelUse::HullOf, entry.Mesh, entry.Scale}, object.Mesh);
    if (!object.BoundingMesh) return E_FAIL;
    object.Occludes = entry.Occluder != OccluderKind::None;
    Footing footing{};
    if (!ModelFooting(object.Mesh, &footing))
      return Fail(entry.Line, "the mesh's vertices cannot be read");
    if (!entry.Group) {
      object.Position = entry.Position;
      // Set before the height is worked out, since StandingHeight takes the yaw in radians: 90
      // degrees become about 1.571.
      object.Yaw = entry.YawDegrees * Pi / 180.0f;
      if (!entry.HeightGiven)
        object.Position.y =
            StandingHeight(footing, object.Position.x, object.Position.z, object.Yaw);
      objects->push_back(object);
      return S_OK;
    }
    // As the forest is placed in its square: z from the first draw, x from the second.
    const float centreX = 0.5f * (entry.Area[0] + entry.Area[2]),
                halfX = 0.5f * (entry.Area[2] - entry.Area[0]);
    const float centreZ = 0.5f * (entry.Area[1] + entry.Area[3]),
                halfZ = 0.5f * (entry.Area[3] - entry.Area[1]);
    // Seeding per group ties its layout to its own seed and not to the groups placed before it.
    SeedRandom(entry.Seed);
    for (int i = 0; i < entry.Count; ++i) {
      // Two separate statements fix the order of the draws; swapping them would change the layout
      // a given seed produces.
      const float v1 = Spread(DrawRandom());
      const float v2 = Spread(DrawRandom());
      object.Position.x = centreX + halfX * v2;
      object.Position.z = centreZ + halfZ * v1;
      object.Position.y = StandingHeight(footing, object.Position.x, object.Position.z, 0.0f);
      objects->push_back(object);
    }
    return S_OK;
  }

  std::string fileName_;
  std::map<ModelKey, MeshModel*> models_;
};

}  // namespace

HRESULT LoadSceneFile(const std::string& fileName) {
  // Cleared before anything can fail, so that every error return leaves no object placed.
  ObjectList.clear();
  // Only a regular file is opened: a folder reads as nothing, a FIFO would wait.
  std::error_code error;
  // A path that does not exist passes this test and is refused below, when the stream fails to
  // open.
  if (std::filesystem::exists(fileName, error) &&
      !std::filesystem::is_regular_file(fileName, error)) {
    SetFailureText(fileName + ": cannot open the scene file: not a regular file");
    return E_FAIL;
  }
  std::ifstream file(fileName, std::ios::binary);
  if (!file) {
    SetFailureText(fileName + ": cannot open the scene file");
    return E_FAIL;
  }
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) {
    SetFailureText(fileName + ": cannot read the scene file");
    return E_FAIL;
  }
  SceneDescription description;
  if (const auto fault = ParseSceneText(text, fileName, &description)) {
    SetFailureText(*fault);
    return E_FAIL;
  }
  // The file can turn this setting on but not off: without "occludes" the value already in force
  // stays.
  if (description.TerrainOccludes) SceneSettings.TerrainOccludes = true;
  return SceneLoader(fileName).Load(description);
}
