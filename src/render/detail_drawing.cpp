/*
 * Prepares and draws visible objects at their chosen levels. PrepareDetailDrawing must run first
 * in the frame, since DrawAtDetailLevel reads the levels it settles and adds to the counts it
 * clears.
 */
#include "render/detail_drawing.h"

#include "gfx/device.h"
#include "render/detail_choice.h"
#include "render/detail_errors.h"
#include "render/frame_stats.h"
#include "render/impostors.h"
#include "scene/scene.h"

static_assert(sizeof DetailLevelColours / sizeof DetailLevelColours[0] == DetailLevelCount);

void PrepareDetailDrawing(const CullingView& camera) {
  if (DetailSettings.AllFull) {
    // Cleared here because ChooseDetailLevels, which otherwise does it, is skipped.
    for (int& count : DetailState.Drawn) count = 0;
    return;
  }
  for (const SceneObject& object : ObjectList) {
    ModelDetail* detail = object.Visible ? DetailOf(object.Mesh) : nullptr;
    // Measured before the choice, which reads the error this raises; the Measured flag keeps it to
    // once per model.
    if (detail && !detail->Measured) MeasureImpostorError(*detail, camera);
  }
  ChooseDetailLevels(camera);
  for (size_t i = 0; i < ObjectList.size(); ++i) {
    if (!ObjectList[i].Visible || DetailState.Levels[i] != ImpostorLevel) continue;
    const ModelDetail* detail = DetailOf(ObjectList[i].Mesh);
    // Changed before drawing, so the object is drawn and counted at the finer level.
    if (FAILED(PrepareImpostor(*detail, camera))) DetailState.Levels[i] = ImpostorLevel - 1;
  }
}

void DrawAtDetailLevel(size_t i) {
  const SceneObject& object = ObjectList[i];
  const ModelDetail* detail = DetailOf(object.Mesh);
  const int level = DetailSettings.AllFull ? 0 : DetailState.Levels[i];
  DetailState.Drawn[level] += 1;
  FrameStats.ObjectsRendered += 1;
  if (!detail || level == 0) {
    object.Mesh->Render(Device, object.World);
    FrameStats.VertsRendered += object.Mesh->VertexCount;
    FrameStats.TrianglesRendered += object.Mesh->MeshObject->GetNumFaces();
    return;
  }
  if (level == ImpostorLevel) {
    QueueImpostor(object, *detail);
    // An impostor counts as one quad: four vertices, two triangles.
    FrameStats.VertsRendered += 4;
    FrameStats.TrianglesRendered += 2;
    return;
  }
  const DetailMesh& mesh = detail->Meshes[level];
  object.Mesh->RenderWith(Device, object.World, mesh.Mesh);
  FrameStats.VertsRendered += mesh.Vertices;
  FrameStats.TrianglesRendered += mesh.Triangles;
}
