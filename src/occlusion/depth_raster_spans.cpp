// The rasteriser's inner loops, compiled for every SIMD target Highway knows
// and chosen at run time for the processor at hand: a row of a triangle's
// box is a run of vectors of pixels.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "occlusion/depth_raster_spans.cpp"
#include "hwy/foreach_target.h"  // before highway.h
#include "hwy/highway.h"
#include "occlusion/depth_raster.h"

HWY_BEFORE_NAMESPACE();
namespace occ_raster {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using Floats = hn::ScalableTag<float>;
using Vector = hn::Vec<Floats>;
using Mask = hn::Mask<Floats>;

// Whether the pixels at x are inside one edge.
class EdgeTest {
 public:
  EdgeTest(const RasterTriangle& t, int e, bool leaning) : e_(e), t_(t) {
    const Floats d;
    stepY_ = hn::Set(d, t.StepY[e]);
    baseX_ = hn::Set(d, t.BaseX[e]);
    sign_ = hn::Set(d, t.Sign[e]);
    // Drawing: a centre on the edge is inside for a top or left edge only.
    // Testing: everything up to the slack outside is.
    threshold_ = hn::Set(d, leaning ? -t.Slack[e] : 0.0f);
    inclusive_ = leaning || t.TopLeft[e];
  }
  void StartRow(float y) {
    rowTerm_ = hn::Set(Floats(), t_.StepX[e_] * (y - t_.BaseY[e_]));
  }
  Mask Inside(Vector x) const {
    const Vector value = hn::Mul(hn::Sub(rowTerm_, hn::Mul(stepY_, hn::Sub(x, baseX_))), sign_);
    return inclusive_ ? hn::Ge(value, threshold_) : hn::Gt(value, threshold_);
  }

 private:
  int e_;
  const RasterTriangle& t_;
  Vector stepY_, baseX_, sign_, threshold_, rowTerm_;
  bool inclusive_;
};

Mask Compares(DepthCompare compare, Vector depth, Vector stored) {
  return compare == DepthCompare::Less ? hn::Lt(depth, stored) : hn::Le(depth, stored);
}

// Calls visit(pointer to the row at x, x as a vector, inside mask, depth) for
// every run of pixels of the triangle's box; stops early when visit does.
template <class Visit>
bool VisitSpans(const RasterTriangle& t, bool leaning, int width, float* depth, Visit visit) {
  const Floats d;
  const int lanes = int(hn::Lanes(d));
  EdgeTest edges[3] = {{t, 0, leaning}, {t, 1, leaning}, {t, 2, leaning}};
  const Vector lane = hn::Iota(d, 0.0f), perX = hn::Set(d, t.DepthPerX), x0 = hn::Set(d, t.DepthX0);
  for (int y = t.Top; y <= t.Bottom; ++y) {
    for (EdgeTest& edge : edges) edge.StartRow(float(y));
    const Vector rowDepth = hn::Set(d, t.Depth0 + t.DepthPerY * (float(y) - t.DepthY0));
    float* row = depth + size_t(y) * width;
    for (int x = t.Left; x <= t.Right; x += lanes) {
      const Vector px = hn::Add(hn::Set(d, float(x)), lane);
      Mask inside = hn::FirstN(d, size_t(t.Right - x + 1));
      for (const EdgeTest& edge : edges) inside = hn::And(inside, edge.Inside(px));
      if (hn::AllFalse(d, inside)) continue;
      const Vector z = hn::Add(rowDepth, hn::Mul(perX, hn::Sub(px, x0)));
      if (visit(row + x, inside, z)) return true;
    }
  }
  return false;
}

void DrawTriangles(const RasterTriangle* triangles, size_t count, DepthCompare compare,
                   DepthBuffer* buffer) {
  const Floats d;
  for (size_t i = 0; i < count; ++i) {
    VisitSpans(triangles[i], false, buffer->Width, buffer->Depth.data(),
               [&](float* at, Mask inside, Vector z) {
                 const Vector stored = hn::LoadU(d, at);
                 const Mask drawn = hn::And(inside, Compares(compare, z, stored));
                 hn::StoreU(hn::IfThenElse(drawn, z, stored), d, at);
                 return false;
               });
  }
}

bool AnyTrianglePasses(const RasterTriangle* triangles, size_t count, DepthCompare compare,
                       const DepthBuffer& buffer) {
  const Floats d;
  const Vector slack = hn::Set(d, DepthSlack);
  float* depth = const_cast<float*>(buffer.Depth.data());  // only read
  for (size_t i = 0; i < count; ++i) {
    const Vector nearest = hn::Set(d, triangles[i].NearestDepth);
    const bool passes = VisitSpans(triangles[i], true, buffer.Width, depth,
                                   [&](float* at, Mask inside, Vector z) {
                                     const Vector stored = hn::LoadU(d, at);
                                     const Vector own = hn::Max(z, nearest);
                                     const Mask nearer = Compares(compare, hn::Sub(own, slack), stored);
                                     return !hn::AllFalse(d, hn::And(inside, nearer));
                                   });
    if (passes) return true;
  }
  return false;
}

float FarthestDepthIn(const DepthBuffer& buffer, int left, int right, int top, int bottom) {
  const Floats d;
  const int lanes = int(hn::Lanes(d));
  Vector farthest = hn::Zero(d);
  for (int y = top; y <= bottom; ++y) {
    const float* row = buffer.Depth.data() + size_t(y) * buffer.Width;
    for (int x = left; x <= right; x += lanes) {
      const Mask inside = hn::FirstN(d, size_t(right - x + 1));
      farthest = hn::Max(farthest, hn::IfThenElseZero(inside, hn::LoadU(d, row + x)));
    }
  }
  return hn::GetLane(hn::MaxOfLanes(d, farthest));
}

}  // namespace HWY_NAMESPACE
}  // namespace occ_raster
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace occ_raster {
HWY_EXPORT(DrawTriangles);
HWY_EXPORT(AnyTrianglePasses);
HWY_EXPORT(FarthestDepthIn);
}  // namespace occ_raster

void DrawTriangles(const RasterTriangle* triangles, size_t count, DepthCompare compare,
                   DepthBuffer* buffer) {
  HWY_DYNAMIC_DISPATCH(occ_raster::DrawTriangles)(triangles, count, compare, buffer);
}

bool AnyTrianglePasses(const RasterTriangle* triangles, size_t count, DepthCompare compare,
                       const DepthBuffer& buffer) {
  return HWY_DYNAMIC_DISPATCH(occ_raster::AnyTrianglePasses)(triangles, count, compare, buffer);
}

float FarthestDepthIn(const DepthBuffer& buffer, int left, int right, int top, int bottom) {
  return HWY_DYNAMIC_DISPATCH(occ_raster::FarthestDepthIn)(buffer, left, right, top, bottom);
}
#endif
