/*
 * Answers Direct3D occlusion and timer queries with GL query objects. Both classes use the same
 * phases: a begun query is building, Issue with END leaves it issued, and the first GetData that
 * finds the result ready stores it and makes the query signaled. Later GetData calls then answer
 * from the stored value without asking GL. An occlusion query follows the drawing context at each
 * begin, while a timer query stays on the context it was made with.
 */
#include "platform/gl/gl_query.h"

#include "platform/gl/gl_check.h"
#include "platform/gl/gl_fail.h"

namespace occgl {

GlQuery::GlQuery(GlDevice* device) : DeviceChild(device, Pool::BlocksReset) {}

GlQuery::~GlQuery() { device_->Forget(this); }

void GlQuery::Begin() {
  if (phase_ == Phase::Building) EndBuilding();
  // GL refuses to begin a second samples query while one runs. Ending the other may switch
  // contexts, so the drawing context is chosen only afterwards.
  if (GlQuery* other = device_->RunningOcclusionQuery()) other->EndBuilding();
  GlContext& context = device_->UseDrawingContext();
  // The old context's GL query is given up before context_ moves on, since context_ is the only
  // record here of where it lives.
  if (context_ && context_ != &context) context_->DropObject(this);
  context_ = &context;
  query_ = context.ObjectOf(this, ObjectKind::Query).name;
  context.BeginQuery(GL_SAMPLES_PASSED, query_);
  device_->SetRunningOcclusionQuery(this);
  phase_ = Phase::Building;
}

// Needs a query that is building: context_ is then set, and it may not be the current context when
// another query's Begin calls this.
void GlQuery::EndBuilding() {
  device_->Use(*context_);
  glEndQuery(GL_SAMPLES_PASSED);
  device_->SetRunningOcclusionQuery(nullptr);
  phase_ = Phase::Issued;
}

// BEGIN (re)starts counting. END closes a building query; on a query that is
// not building it issues an empty one, as Direct3D abandons and reissues.
HRESULT GlQuery::Issue(DWORD issueFlags) {
  if (issueFlags == D3DISSUE_BEGIN) {
    Begin();
  } else if (issueFlags == D3DISSUE_END) {
    if (phase_ != Phase::Building) Begin();
    EndBuilding();
  } else {
    return Fail(D3DERR_INVALIDCALL, "Issue: flags must be D3DISSUE_BEGIN or D3DISSUE_END");
  }
  CheckGlErrors("Issue");
  return S_OK;
}

HRESULT GlQuery::GetData(void* data, DWORD size, DWORD getDataFlags) {
  if (phase_ == Phase::Building)
    return Fail(D3DERR_INVALIDCALL, "GetData: the query is still building");
  // A size of 0 only polls and may come with null data; a size of 2 is refused.
  if (size != 0 && (!data || size < sizeof(DWORD))) {
    return Fail(D3DERR_INVALIDCALL, "GetData: an occlusion count needs 4 bytes");
  }
  if (phase_ == Phase::Issued) {
    GlContext& context = device_->Use(*context_);
    // S_FALSE leaves the phase at Issued, so the next call asks again.
    if (!context.ResultAvailable(query_, (getDataFlags & D3DGETDATA_FLUSH) != 0)) return S_FALSE;
    glGetQueryObjectuiv(query_, GL_QUERY_RESULT, &samples_);
    phase_ = Phase::Signaled;
    CheckGlErrors("GetData");
  }
  // A query never issued starts signaled with a count of 0, and so answers 0 at once.
  if (size != 0) *static_cast<DWORD*>(data) = samples_;
  return S_OK;
}

GlTimerQuery::GlTimerQuery(GlDevice* device, GlContext& context)
    : DeviceChild(device, Pool::BlocksReset), context_(context) {
  device_->Use(context_);
  glGenQueries(1, &query_);
}

GlTimerQuery::~GlTimerQuery() {
  device_->Use(context_);
  // GL keeps a deleted query active until it is ended, which would block the next timer on this
  // context.
  if (phase_ == Phase::Building) glEndQuery(GL_TIME_ELAPSED);
  context_.Delete(ObjectKind::Query, query_);
}

// BEGIN restarts the timing; END on a query that is not building times an
// empty interval, as an occlusion query counts an empty one.
HRESULT GlTimerQuery::Issue(DWORD issueFlags) {
  if (issueFlags != D3DISSUE_BEGIN && issueFlags != D3DISSUE_END)
    return Fail(D3DERR_INVALIDCALL, "Issue: flags must be D3DISSUE_BEGIN or D3DISSUE_END");
  device_->Use(context_);
  if (phase_ != Phase::Building) {
    GLint running = 0;
    // GL reports 0 when no timer runs. A refusal here leaves this query's phase and stored time as
    // they were.
    glGetQueryiv(GL_TIME_ELAPSED, GL_CURRENT_QUERY, &running);
    if (running != 0) return Fail(D3DERR_INVALIDCALL, "Issue: another timer query is building");
  } else {
    glEndQuery(GL_TIME_ELAPSED);
  }
  context_.BeginQuery(GL_TIME_ELAPSED, query_);
  phase_ = Phase::Building;
  if (issueFlags == D3DISSUE_END) {
    glEndQuery(GL_TIME_ELAPSED);
    phase_ = Phase::Issued;
  }
  CheckGlErrors("Issue");
  return S_OK;
}

HRESULT GlTimerQuery::GetData(void* data, DWORD size, DWORD getDataFlags) {
  if (phase_ == Phase::Building)
    return Fail(D3DERR_INVALIDCALL, "GetData: the query is still building");
  if (size != 0 && (!data || size < sizeof(UINT64)))
    return Fail(D3DERR_INVALIDCALL, "GetData: a time needs 8 bytes");
  if (phase_ == Phase::Issued) {
    device_->Use(context_);
    if (!context_.ResultAvailable(query_, (getDataFlags & D3DGETDATA_FLUSH) != 0)) return S_FALSE;
    glGetQueryObjectui64v(query_, GL_QUERY_RESULT, &nanoseconds_);
    phase_ = Phase::Signaled;
    CheckGlErrors("GetData");
  }
  if (size != 0) *static_cast<UINT64*>(data) = nanoseconds_;
  return S_OK;
}

}  // namespace occgl
