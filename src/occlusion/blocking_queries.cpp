#include "occlusion/blocking_queries.h"

#include "gfx/device.h"
#include "gfx/release.h"
#include "occlusion/occlusion.h"
#include "occlusion/trees_at_eye.h"
#include "scene/scene.h"

BlockingQueriesRecord BlockingQueries{};

namespace {

// One query serves every tree in turn: each count is awaited before the next
// tree is issued. A query that fails without a count leaves the tree hidden.
void DrawQueryPass() {
  IDirect3DQuery9* query = BlockingQueries.Query;
  for (size_t i = 0; i < ObjectList.size(); ++i) {
    query->Issue(D3DISSUE_BEGIN);
    DrawTreeBounds(ObjectList[i]);
    query->Issue(D3DISSUE_END);
    BlockingQueries.Issued += 1;
    DWORD samples = 0;
    while (query->GetData(&samples, sizeof samples, D3DGETDATA_FLUSH) == S_FALSE) {
    }
    ObjectList[i].Visible = samples != 0;
  }
}

}  // namespace

void RenderOcclusion(const CullingView& view) {
  BlockingQueries.Issued = 0;
  if (OcclusionTargetComplete()) CreateBlockingQuery();
  if (!OcclusionTargetComplete() || !BlockingQueries.Query) {
    MarkEveryTreeVisible(view);
    return;
  }
  if (!BeginOcclusionScene(view)) return;
  DrawEveryTreesBounds();
  DrawQueryPass();
  KeepTreesAtTheEye(view);
  EndOcclusionScene(view);
}

void CreateBlockingQuery() {
  if (!BlockingQueries.Query) Device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &BlockingQueries.Query);
}

void ReleaseBlockingQuery() { ReleaseObject(BlockingQueries.Query); }
