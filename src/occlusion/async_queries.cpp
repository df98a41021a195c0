/*
 * Turns occlusion counts from earlier frames into the trees' Visible flags, then queries again the
 * trees that have no count outstanding. The record's vectors run parallel to ObjectList by index,
 * so MakeQueries has to succeed before the reading and issuing loops touch them. Reading comes
 * before issuing, because a query whose count was just taken is free to be issued again in the
 * same run.
 */
#include "occlusion/async_queries.h"

#include "gfx/device.h"
#include "gfx/release.h"
#include "occlusion/occlusion.h"
#include "occlusion/trees_at_eye.h"
#include "scene/scene.h"

AsyncOcclusionRecord AsyncOcclusion{{}, {}, {}, {}, 0, 0};

namespace {

HRESULT MakeQueries() {
  // ReleaseAsyncQueries empties the vectors, so after a release the sizes differ and everything is
  // made anew here.
  if (AsyncOcclusion.Queries.size() == ObjectList.size()) return S_OK;
  ReleaseAsyncQueries();
  AsyncOcclusion.Queries.assign(ObjectList.size(), nullptr);
  AsyncOcclusion.Awaited.assign(ObjectList.size(), false);
  AsyncOcclusion.IssuedIn.assign(ObjectList.size(), 0);
  AsyncOcclusion.Visible.assign(ObjectList.size(), true);
  for (IDirect3DQuery9*& query : AsyncOcclusion.Queries) {
    if (FAILED(Device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query))) {
      // Drops the queries already made, leaving size 0, so the next run tries again.
      ReleaseAsyncQueries();
      return E_FAIL;
    }
  }
  return S_OK;
}

// A query that fails without a count is issued again; the tree keeps its flag.
void ReadArrivedCounts() {
  DWORD flags = D3DGETDATA_FLUSH;
  for (size_t i = 0; i < ObjectList.size(); ++i) {
    if (!AsyncOcclusion.Awaited[i]) continue;
    IDirect3DQuery9* query = AsyncOcclusion.Queries[i];
    // Issued in frame 5, a query has age 1 in frame 6 and may stay late; in frame 7 its age is 2
    // and it is waited for. The unsigned difference stays right when Frame wraps.
    const bool due = AsyncOcclusion.Frame - AsyncOcclusion.IssuedIn[i] >= AsyncCountAgeLimit;
    DWORD samples = 0;
    HRESULT result = query->GetData(&samples, sizeof samples, flags);
    flags = 0;
    while (due && result == S_FALSE)
      result = query->GetData(&samples, sizeof samples, D3DGETDATA_FLUSH);
    if (result == S_FALSE) continue;
    AsyncOcclusion.Awaited[i] = false;
    if (SUCCEEDED(result)) AsyncOcclusion.Visible[i] = samples != 0;
  }
  for (size_t i = 0; i < ObjectList.size(); ++i) ObjectList[i].Visible = AsyncOcclusion.Visible[i];
}

void IssueQueries() {
  for (size_t i = 0; i < ObjectList.size(); ++i) {
    if (AsyncOcclusion.Awaited[i]) continue;
    IDirect3DQuery9* query = AsyncOcclusion.Queries[i];
    query->Issue(D3DISSUE_BEGIN);
    DrawTreeBounds(ObjectList[i]);
    query->Issue(D3DISSUE_END);
    AsyncOcclusion.Awaited[i] = true;
    AsyncOcclusion.IssuedIn[i] = AsyncOcclusion.Frame;
    AsyncOcclusion.QueriesIssued += 1;
  }
}

}  // namespace

void RenderAsyncOcclusion(const CullingView& view) {
  AsyncOcclusion.QueriesIssued = 0;
  if (!OcclusionTargetComplete() || FAILED(MakeQueries())) {
    MarkEveryTreeVisible(view);
    return;
  }
  AsyncOcclusion.Frame += 1;
  ReadArrivedCounts();
  // Has to follow ReadArrivedCounts, which assigns every tree's flag and would overwrite one set
  // earlier.
  KeepTreesAtTheEye(view);
  if (!BeginOcclusionScene(view)) return;
  DrawEveryTreesBounds();
  IssueQueries();
  EndOcclusionScene(view);
}

void ReleaseAsyncQueries() {
  for (IDirect3DQuery9*& query : AsyncOcclusion.Queries) ReleaseObject(query);
  AsyncOcclusion.Queries.clear();
  AsyncOcclusion.Awaited.clear();
  AsyncOcclusion.IssuedIn.clear();
  AsyncOcclusion.Visible.clear();
}
