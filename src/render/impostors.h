// Impostors: a model with levels of detail rendered through the device into a
// small atlas, from ImpostorViews directions round its vertical axis and one
// from above, and drawn far away as one quad facing the camera with the
// picture of the nearest view. The atlases and the quads' vertex buffer live
// in the device's default pool: released before a reset and at the end, made
// again when next needed.
#pragma once

#include "occlusion/culling_view.h"
#include "scene/detail_levels.h"
#include "scene/scene.h"

// The atlas: three by three tiles, the side views in the first eight in
// rows, the view from above last.
constexpr UINT ImpostorAtlasSide = 3 * ImpostorTileTexels;

// Outside any scene: makes the model's atlas unless it has one, the caller's
// view's transforms back on the device after. E_FAIL when the device refuses
// the texture or the drawing target.
HRESULT PrepareImpostor(const ModelDetail& detail, const CullingView& caller);
// The model's atlas, null before PrepareImpostor made it.
IDirect3DTexture9* ImpostorAtlas(const MeshModel* model);

// In the main scene: queues an object to be drawn as its model's impostor;
// DrawQueuedImpostors draws the queue, one draw per model, and empties it.
// Every state the drawing sets is put back after.
void QueueImpostor(const SceneObject& object, const ModelDetail& detail);
void DrawQueuedImpostors();

// The atlases and the vertex buffer; a second call does nothing.
void ReleaseImpostors();
