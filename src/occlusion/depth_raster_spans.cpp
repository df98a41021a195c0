// The rasteriser's inner loops, compiled for every SIMD target Highway knows
// and chosen at run time for the processor at hand: a triangle no wider than
// a vector goes a vector a row, a wider one a row of 8 by 4 blocks at a time,
// each block's vectors down its rows; blocks the coarse level shows out of
// reach are passed over.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "occlusion/depth_raster_spans.cpp"
#include "hwy/foreach_target.h"  // before highway.h
#include "hwy/highway.h"
#include "occlusion/depth_raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

HWY_BEFORE_NAMESPACE();
namespace occ_raster {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// At most a block's width a vector: most triangles are a few pixels wide,
// and where the target's vectors are wider they are seldom faster.
using Floats = hn::CappedTag<float, BlockWidth>;
using Vector = hn::Vec<Floats>;
using Mask = hn::Mask<Floats>;

// The edge's value at (x, y) is Sign * (StepX * (y - BaseY) - StepY * (x -
// BaseX)), worked out as (Sign * StepX) * (y - BaseY) - (Sign * StepY) * (x -
// BaseX): negating commutes with rounding, so the two are the same float.
// Drawing, a centre on the edge is inside for a top or left edge only;
// testing, everything up to the slack outside is.
float SignedStepX(const RasterTriangle& t, int e) { return t.Sign[e] * t.StepX[e]; }
float SignedStepY(const RasterTriangle& t, int e) { return t.Sign[e] * t.StepY[e]; }
float Threshold(const RasterTriangle& t, int e, bool leaning) {
  return leaning ? -t.Slack[e] : 0.0f;
}

// Whether pixels are inside one edge.
class EdgeTest {
 public:
  EdgeTest(const RasterTriangle& t, int e, bool leaning) {
    const Floats d;
    stepX_ = hn::Set(d, SignedStepX(t, e));
    stepY_ = hn::Set(d, SignedStepY(t, e));
    baseX_ = hn::Set(d, t.BaseX[e]);
    baseY_ = hn::Set(d, t.BaseY[e]);
    // A value is inside when at least the least inside value. Values are
    // differences of products of 1/256 steps, so none lies between 0 and the
    // least normal float: above the drawing threshold of 0 is at least that
    // (whether or not denormals are flushed).
    const bool inclusive = leaning || t.TopLeft[e];
    leastInside_ =
        hn::Set(d, inclusive ? Threshold(t, e, leaning) : std::numeric_limits<float>::min());
  }
  // The parts of the value that depend on y alone and on x alone.
  Vector RowTerm(Vector y) const { return hn::Mul(stepX_, hn::Sub(y, baseY_)); }
  Vector ColumnTerm(Vector x) const { return hn::Mul(stepY_, hn::Sub(x, baseX_)); }
  Mask Inside(Vector rowTerm, Vector columnTerm) const {
    return hn::Ge(hn::Sub(rowTerm, columnTerm), leastInside_);
  }

 private:
  Vector stepX_, stepY_, baseX_, baseY_, leastInside_;
};

// Along rows, the range of x outside which no pixel can be inside one edge.
class EdgeCrossing {
 public:
  EdgeCrossing(const RasterTriangle& t, int e, bool leaning)
      : stepX_(SignedStepX(t, e)),
        stepY_(SignedStepY(t, e)),
        baseX_(t.BaseX[e]),
        baseY_(t.BaseY[e]),
        threshold_(Threshold(t, e, leaning)) {
    // Along a row the value falls by stepY_ per pixel.
    perStep_ = stepY_ == 0.0f ? 0.0f : 1.0f / stepY_;
    reach_ = 2.0f * Rounding(t) * std::fabs(perStep_) + 1.0f;
  }
  // Narrows [*low, *high] to the x of the rows from top to bottom that may
  // be inside: where the value crosses the threshold on either row (it moves
  // along x linearly with y), widened by how far rounding can move the
  // crossing, and a pixel more (which also covers the reciprocal's).
  void Narrow(float top, float bottom, float* low, float* high) const {
    if (stepY_ == 0.0f) return;
    const float a = baseX_ + (stepX_ * (top - baseY_) - threshold_) * perStep_;
    const float b = baseX_ + (stepX_ * (bottom - baseY_) - threshold_) * perStep_;
    if (stepY_ > 0.0f)
      *high = std::min(*high, std::max(a, b) + reach_);
    else
      *low = std::max(*low, std::min(a, b) - reach_);
  }

 private:
  // How far a value the vectors compute may lie from the exact one over the
  // triangle's box. The differences from the edge's base are exact (1/256
  // steps of a small range); each product and the difference round by half
  // a unit in the last place, so together they are off by less than 2^-22
  // of the products' magnitudes.
  float Rounding(const RasterTriangle& t) const {
    const float across =
        std::max(std::fabs(float(t.Left) - baseX_), std::fabs(float(t.Right) - baseX_));
    const float down =
        std::max(std::fabs(float(t.Top) - baseY_), std::fabs(float(t.Bottom) - baseY_));
    return (std::fabs(stepX_) * down + std::fabs(stepY_) * across) * 0x1p-22f;
  }

  float stepX_, stepY_, baseX_, baseY_, threshold_, perStep_, reach_;
};

Mask Compares(DepthCompare compare, Vector depth, Vector stored) {
  return compare == DepthCompare::Less ? hn::Lt(depth, stored) : hn::Le(depth, stored);
}

// Whether keep accepts any of the blocks in one row of blocks from left to
// right (pixels, inclusive).
template <class Keep>
bool AnyBlockKept(const DepthBuffer& buffer, int blockRow, int left, int right, Keep keep) {
  const float* farthest = &buffer.BlockFarthest[size_t(blockRow) * buffer.BlocksAcross];
  for (int column = left / BlockWidth; column <= right / BlockWidth; ++column)
    if (keep(farthest[column])) return true;
  return false;
}

// VisitSpans for a triangle no wider than a vector: one vector a row, the
// terms along x worked out once, the rows of a row of blocks passed over
// together where keep accepts none of its blocks.
template <class Keep, class Visit>
bool VisitNarrow(const RasterTriangle& t, const EdgeTest (&edges)[3], const DepthBuffer& buffer,
                 float* depth, Keep keep, Visit visit) {
  const Floats d;
  const Vector px = hn::Add(hn::Set(d, float(t.Left)), hn::Iota(d, 0.0f));
  const Mask within = hn::FirstN(d, size_t(t.Right - t.Left + 1));
  const Vector columns[3] = {edges[0].ColumnTerm(px), edges[1].ColumnTerm(px),
                             edges[2].ColumnTerm(px)};
  const Vector perY = hn::Set(d, t.DepthPerY), y0 = hn::Set(d, t.DepthY0),
               depth0 = hn::Set(d, t.Depth0);
  const Vector columnDepth = hn::Mul(hn::Set(d, t.DepthPerX), hn::Sub(px, hn::Set(d, t.DepthX0)));
  const Vector one = hn::Set(d, 1.0f);
  for (int y = t.Top; y <= t.Bottom;) {
    const int blockEnd = std::min(t.Bottom, (y / BlockHeight + 1) * BlockHeight - 1);
    if (!AnyBlockKept(buffer, y / BlockHeight, t.Left, t.Right, keep)) {
      y = blockEnd + 1;
      continue;
    }
    float* row = depth + size_t(y) * buffer.Width + t.Left;
    for (Vector py = hn::Set(d, float(y)); y <= blockEnd;
         ++y, row += buffer.Width, py = hn::Add(py, one)) {
      const Mask inside =
          hn::And(hn::And(within, edges[0].Inside(edges[0].RowTerm(py), columns[0])),
                  hn::And(edges[1].Inside(edges[1].RowTerm(py), columns[1]),
                          edges[2].Inside(edges[2].RowTerm(py), columns[2])));
      const Vector z = hn::Add(hn::Add(depth0, hn::Mul(perY, hn::Sub(py, y0))), columnDepth);
      if (visit(row, inside, z)) return true;
    }
  }
  return false;
}

// Calls visit(pointer to the pixels at x, inside mask, depth) for every
// vector of pixels of the triangle's box that may be inside it and lies in
// blocks whose farthest depth keep accepts; stops early when visit does.
// A wide triangle goes a row of blocks at a time: the columns of blocks the
// triangle may reach on those rows, each block's vectors down its rows.
template <class Keep, class Visit>
bool VisitSpans(const RasterTriangle& t, bool leaning, const DepthBuffer& buffer, float* depth,
                Keep keep, Visit visit) {
  const Floats d;
  const int lanes = int(hn::Lanes(d));
  const EdgeTest edges[3] = {{t, 0, leaning}, {t, 1, leaning}, {t, 2, leaning}};
  if (t.Right - t.Left < lanes) return VisitNarrow(t, edges, buffer, depth, keep, visit);
  const EdgeCrossing crossings[3] = {{t, 0, leaning}, {t, 1, leaning}, {t, 2, leaning}};
  const Vector lane = hn::Iota(d, 0.0f), left = hn::Set(d, float(t.Left)),
               right = hn::Set(d, float(t.Right));
  const Vector perX = hn::Set(d, t.DepthPerX), x0 = hn::Set(d, t.DepthX0);
  const Vector perY = hn::Set(d, t.DepthPerY), y0 = hn::Set(d, t.DepthY0),
               depth0 = hn::Set(d, t.Depth0);
  for (int blockRow = t.Top / BlockHeight; blockRow <= t.Bottom / BlockHeight; ++blockRow) {
    const int top = std::max(t.Top, blockRow * BlockHeight);
    const int rows = std::min(t.Bottom, blockRow * BlockHeight + BlockHeight - 1) - top + 1;
    float low = float(t.Left), high = float(t.Right);
    for (const EdgeCrossing& crossing : crossings)
      crossing.Narrow(float(top), float(top + rows - 1), &low, &high);
    if (!(low <= high)) continue;
    Vector rowTerms[3][BlockHeight], rowDepths[BlockHeight];
    for (int r = 0; r < rows; ++r) {
      const Vector y = hn::Set(d, float(top + r));
      for (int e = 0; e < 3; ++e) rowTerms[e][r] = edges[e].RowTerm(y);
      rowDepths[r] = hn::Add(depth0, hn::Mul(perY, hn::Sub(y, y0)));
    }
    const float* farthest = &buffer.BlockFarthest[size_t(blockRow) * buffer.BlocksAcross];
    float* rowsStart = depth + size_t(top) * buffer.Width;
    const int lastColumn = int(std::floor(high)) / BlockWidth;
    for (int column = int(std::ceil(low)) / BlockWidth; column <= lastColumn; ++column) {
      if (!keep(farthest[column])) continue;
      for (int x = column * BlockWidth; x < (column + 1) * BlockWidth; x += lanes) {
        const Vector px = hn::Add(hn::Set(d, float(x)), lane);
        const Mask within = hn::And(hn::Ge(px, left), hn::Le(px, right));
        const Vector columns[3] = {edges[0].ColumnTerm(px), edges[1].ColumnTerm(px),
                                   edges[2].ColumnTerm(px)};
        const Vector columnDepth = hn::Mul(perX, hn::Sub(px, x0));
        float* at = rowsStart + x;
        for (int r = 0; r < rows; ++r, at += buffer.Width) {
          const Mask inside = hn::And(hn::And(within, edges[0].Inside(rowTerms[0][r], columns[0])),
                                      hn::And(edges[1].Inside(rowTerms[1][r], columns[1]),
                                              edges[2].Inside(rowTerms[2][r], columns[2])));
          if (visit(at, inside, hn::Add(rowDepths[r], columnDepth))) return true;
        }
      }
    }
  }
  return false;
}

float FarthestDepthIn(const DepthBuffer& buffer, int left, int right, int top, int bottom,
                      float enough) {
  const Floats d;
  const int lanes = int(hn::Lanes(d));
  Vector farthest = hn::Zero(d);
  for (int y = top; y <= bottom; ++y) {
    const float* row = buffer.Depth.data() + size_t(y) * buffer.Width;
    for (int x = left; x <= right; x += lanes) {
      const Mask inside = hn::FirstN(d, size_t(right - x + 1));
      farthest = hn::Max(farthest, hn::IfThenElseZero(inside, hn::LoadU(d, row + x)));
    }
    if (!hn::AllFalse(d, hn::Ge(farthest, hn::Set(d, enough)))) break;
  }
  return hn::GetLane(hn::MaxOfLanes(d, farthest));
}

// The pixels of a block within the buffer: its box clipped to the buffer.
struct BlockBox {
  int left, right, top, bottom;
};
BlockBox BoxOfBlock(const DepthBuffer& buffer, int column, int blockRow) {
  return {column * BlockWidth, std::min(buffer.Width, (column + 1) * BlockWidth) - 1,
          blockRow * BlockHeight, std::min(buffer.Height, (blockRow + 1) * BlockHeight) - 1};
}

// Sets the coarse level of the blocks that meet the box from their pixels.
void UpdateBlocks(DepthBuffer* buffer, int left, int right, int top, int bottom) {
  for (int blockRow = top / BlockHeight; blockRow <= bottom / BlockHeight; ++blockRow) {
    for (int column = left / BlockWidth; column <= right / BlockWidth; ++column) {
      const BlockBox b = BoxOfBlock(*buffer, column, blockRow);
      buffer->BlockFarthest[size_t(blockRow) * buffer->BlocksAcross + column] =
          HWY_NAMESPACE::FarthestDepthIn(*buffer, b.left, b.right, b.top, b.bottom, 2.0f);
    }
  }
}

void DrawTriangles(const RasterTriangle* triangles, size_t count, DepthCompare compare,
                   DepthBuffer* buffer) {
  if (count == 0) return;
  const Floats d;
  int left = buffer->Width, right = -1, top = buffer->Height, bottom = -1;
  for (size_t i = 0; i < count; ++i) {
    const RasterTriangle& t = triangles[i];
    // Where the block is no farther than the triangle's nearest vertex,
    // nothing of it is nearer.
    VisitSpans(
        t, false, *buffer, buffer->Depth.data(),
        [&t](float farthest) { return t.NearestDepth < farthest; },
        [&](float* at, Mask inside, Vector z) {
          const Vector stored = hn::LoadU(d, at);
          const Mask drawn = hn::And(inside, Compares(compare, z, stored));
          hn::StoreU(hn::IfThenElse(drawn, z, stored), d, at);
          return false;
        });
    left = std::min(left, t.Left);
    right = std::max(right, t.Right);
    top = std::min(top, t.Top);
    bottom = std::max(bottom, t.Bottom);
  }
  UpdateBlocks(buffer, left, right, top, bottom);
}

size_t FirstPassingTriangle(const RasterTriangle* triangles, size_t count, DepthCompare compare,
                            const DepthBuffer& buffer, size_t start) {
  const Floats d;
  const Vector slack = hn::Set(d, DepthSlack);
  float* depth = const_cast<float*>(buffer.Depth.data());  // only read
  for (size_t k = 0; k < count; ++k) {
    const size_t i = (start + k) % count;
    const RasterTriangle& t = triangles[i];
    const Vector nearest = hn::Set(d, t.NearestDepth);
    // No sample of the triangle is nearer than its nearest vertex.
    const float lowest = t.NearestDepth - DepthSlack;
    const auto reachable = [compare, lowest](float farthest) {
      return compare == DepthCompare::Less ? lowest < farthest : lowest <= farthest;
    };
    const bool passes =
        VisitSpans(t, true, buffer, depth, reachable, [&](float* at, Mask inside, Vector z) {
          const Vector stored = hn::LoadU(d, at);
          const Vector own = hn::Max(z, nearest);
          const Mask nearer = Compares(compare, hn::Sub(own, slack), stored);
          return !hn::AllFalse(d, hn::And(inside, nearer));
        });
    if (passes) return i;
  }
  return count;
}

// Sets count floats from data on to the far depth (a vector past them too).
void FillFar(float* data, size_t count) {
  const Floats d;
  const Vector far = hn::Set(d, 1.0f);
  for (size_t i = 0; i < count; i += hn::Lanes(d)) hn::StoreU(far, d, data + i);
}

}  // namespace HWY_NAMESPACE
}  // namespace occ_raster
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace occ_raster {
HWY_EXPORT(DrawTriangles);
HWY_EXPORT(FirstPassingTriangle);
HWY_EXPORT(FarthestDepthIn);
HWY_EXPORT(FillFar);
}  // namespace occ_raster

void DrawTriangles(const RasterTriangle* triangles, size_t count, DepthCompare compare,
                   DepthBuffer* buffer) {
  HWY_DYNAMIC_DISPATCH(occ_raster::DrawTriangles)(triangles, count, compare, buffer);
}

size_t FirstPassingTriangle(const RasterTriangle* triangles, size_t count, DepthCompare compare,
                            const DepthBuffer& buffer, size_t start) {
  return HWY_DYNAMIC_DISPATCH(occ_raster::FirstPassingTriangle)(triangles, count, compare, buffer,
                                                                start);
}

// A vector store may run a vector past the last pixel, so the storage runs
// on past it by the widest vector any target has.
void ClearDepthBuffer(int width, int height, DepthBuffer* buffer) {
  constexpr size_t WidestVector = 64;  // floats
  const size_t pixels = size_t(width) * height;
  buffer->Width = width;
  buffer->Height = height;
  buffer->Depth.resize(pixels + 2 * WidestVector);
  HWY_DYNAMIC_DISPATCH(occ_raster::FillFar)(buffer->Depth.data(), pixels + WidestVector);
  buffer->BlocksAcross = (width + BlockWidth - 1) / BlockWidth;
  buffer->BlocksDown = (height + BlockHeight - 1) / BlockHeight;
  buffer->BlockFarthest.assign(size_t(buffer->BlocksAcross) * buffer->BlocksDown, 1.0f);
}

float FarthestDepthIn(const DepthBuffer& buffer, int left, int right, int top, int bottom,
                      float enough) {
  return HWY_DYNAMIC_DISPATCH(occ_raster::FarthestDepthIn)(buffer, left, right, top, bottom,
                                                           enough);
}
#endif
