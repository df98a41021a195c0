// The set-up's SIMD steps, compiled for every target Highway knows and
// chosen at run time: a vector of vertices transformed, tested and put on
// screen at once, then a vector of triangles set up at once; and a box's
// eight corners put on screen at once. Every vertex, the clipping's new ones
// too, goes on screen through the same vector code, so triangles sharing a
// vertex or a cut edge put it on the same point.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each further target, so the code between
// HWY_BEFORE_NAMESPACE and HWY_AFTER_NAMESPACE is compiled several times, each time in a namespace
// of its own.
#define HWY_TARGET_INCLUDE "occlusion/depth_raster_setup.cpp"
#include "occlusion/depth_raster_setup.h"
#include "hwy/foreach_target.h"  // before highway.h
#include "hwy/highway.h"

#include <algorithm>
#include <cstring>

HWY_BEFORE_NAMESPACE();
namespace occ_setup {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The cap on a vector's lanes. The stack arrays here are sized by it, a mask of all lanes fits in
// one byte, and ProjectBox's eight corners fill a whole number of vectors.
constexpr size_t MostLanes = 8;
using Floats = hn::CappedTag<float, MostLanes>;
using Ints = hn::RebindToSigned<Floats>;
using Vector = hn::Vec<Floats>;
using Mask = hn::Mask<Floats>;

// p * m for a row vector p with w 1, summed in the scalar path's order.
Vector Column(Vector x, Vector y, Vector z, float m1, float m2, float m3, float m4) {
  const Floats d;
  return hn::Add(hn::Add(hn::Add(hn::Mul(x, hn::Set(d, m1)), hn::Mul(y, hn::Set(d, m2))),
                         hn::Mul(z, hn::Set(d, m3))),
                 hn::Set(d, m4));
}

// Rounds to the nearest multiple of 1 / SnapSteps. With 256 steps, 10.3 becomes 2636.8, rounds to
// 2637 and comes back as about 10.3008.
Vector Snapped(Vector v) {
  const Vector steps = hn::Set(Floats(), SnapSteps);
  return hn::Div(hn::Round(hn::Mul(v, steps)), steps);
}

// Room for every field of count vertices and a vector past the last.
void SizeFields(size_t count, ProjectedVertices* out) {
  const size_t lanes = hn::Lanes(Floats());
  // Rounds count up to whole vectors and adds one more: 5 vertices in 4 lanes give 8 + 4 = 12. The
  // loops store full vectors even for a short last group, which would otherwise run past the end.
  // With no vertices there is still one vector of storage.
  const size_t padded = (count + lanes - 1) / lanes * lanes + lanes;
  for (std::vector<float>* field :
       {&out->clipX, &out->clipY, &out->clipZ, &out->clipW, &out->x, &out->y, &out->z})
    field->resize(padded);
  out->outside.resize(padded);
}

// Direct3D's viewport: x -1 at the left edge, y +1 at the top; the centre of
// pixel (i, j) lies at (i, j). Stores vertex i's place on screen.
void PlaceVectorOnScreen(Vector cx, Vector cy, Vector cz, Vector cw, int width, int height,
                         size_t i, ProjectedVertices* out) {
  const Floats d;
  const Vector one = hn::Set(d, 1.0f), half = hn::Set(d, 0.5f);
  const Vector w = hn::Set(d, float(width)), h = hn::Set(d, float(height));
  // At width 800, cx / cw = 0 lands on (0 + 1) * 0.5 * 800 = 400. Nothing tests cw here, so a
  // vertex with w at or below zero gets a useless place; its OutsideW code keeps triangles from
  // using it unclipped.
  hn::StoreU(Snapped(hn::Mul(hn::Mul(hn::Add(hn::Div(cx, cw), one), half), w)), d, &out->x[i]);
  // One minus the quotient turns y over: at height 600, cy / cw = 0.5 lands on 0.5 * 0.5 * 600 =
  // 150.
  hn::StoreU(Snapped(hn::Mul(hn::Mul(hn::Sub(one, hn::Div(cy, cw)), half), h)), d, &out->y[i]);
  // Depth is divided but not snapped; only x and y lie on the grid.
  hn::StoreU(hn::Div(cz, cw), d, &out->z[i]);
}

// Fills every field of out for count vertices: clip coordinates for the clipping to read, an
// outside code to sort triangles by, and the place on screen. Values past count are padding that
// no index names.
void ProjectVertices(const D3DXVECTOR3* positions, size_t count, const D3DXMATRIX& m, int width,
                     int height, ProjectedVertices* out) {
  // LoadInterleaved3 reads the positions as one flat run of x, y, z floats, so a vertex must have
  // no padding.
  static_assert(sizeof(D3DXVECTOR3) == 3 * sizeof(float), "positions are packed floats");
  const Floats d;
  const size_t lanes = hn::Lanes(d);
  SizeFields(count, out);
  const Vector zero = hn::Zero(d), guard = hn::Set(d, GuardBand);
  for (size_t i = 0; i < count; i += lanes) {
    float tail[3 * MostLanes] = {};
    const float* from = &positions[i].x;
    // A full load here would read past the last position. With 10 positions and 4 lanes, the group
    // at 8 copies two of them into the zeroed tail and loads from there.
    if (i + lanes > count) {
      std::memcpy(tail, from, (count - i) * sizeof(D3DXVECTOR3));
      from = tail;
    }
    Vector px, py, pz;
    hn::LoadInterleaved3(d, from, px, py, pz);
    const Vector cx = Column(px, py, pz, m._11, m._21, m._31, m._41);
    const Vector cy = Column(px, py, pz, m._12, m._22, m._32, m._42);
    const Vector cz = Column(px, py, pz, m._13, m._23, m._33, m._43);
    const Vector cw = Column(px, py, pz, m._14, m._24, m._34, m._44);
    // Multiplying the band by w tests the sides without a division, so the comparison holds for
    // any w.
    const Vector band = hn::Mul(guard, cw);
    // Bit by bit as the clipping's plane distances: outside where negative.
    const Vector outside[] = {cz, hn::Sub(band, cx), hn::Add(band, cx), hn::Sub(band, cy),
                              hn::Add(band, cy)};
    // Written as not greater than zero, so that a w that is not a number is marked as well as a
    // zero or negative one.
    hn::Vec<Ints> codes = hn::IfThenElseZero(hn::RebindMask(Ints(), hn::Not(hn::Gt(cw, zero))),
                                             hn::Set(Ints(), OutsideW));
    // Bit 0 is the near plane and bits 1 to 4 the guard band's sides, in PlaneDistance's order. A
    // vertex behind the near plane and past the right side gets 1 + 2 = 3.
    for (int plane = 0; plane < 5; ++plane)
      codes = hn::Or(codes, hn::IfThenElseZero(hn::RebindMask(Ints(), hn::Lt(outside[plane], zero)),
                                               hn::Set(Ints(), 1 << plane)));
    hn::StoreU(cx, d, &out->clipX[i]);
    hn::StoreU(cy, d, &out->clipY[i]);
    hn::StoreU(cz, d, &out->clipZ[i]);
    hn::StoreU(cw, d, &out->clipW[i]);
    hn::StoreU(codes, Ints(), &out->outside[i]);
    PlaceVectorOnScreen(cx, cy, cz, cw, width, height, i, out);
  }
}

// Expects the clip fields to hold count vertices already, as ClipTriangle leaves them, and works
// out the rest from those.
void PlaceOnScreen(size_t count, int width, int height, ProjectedVertices* vertices) {
  const Floats d;
  const size_t lanes = hn::Lanes(d);
  // Resizing keeps the first count clip values and lengthens the fields, so the last full-vector
  // loads below stay inside the storage.
  SizeFields(count, vertices);
  for (size_t i = 0; i < count; i += lanes) {
    PlaceVectorOnScreen(hn::LoadU(d, &vertices->clipX[i]), hn::LoadU(d, &vertices->clipY[i]),
                        hn::LoadU(d, &vertices->clipZ[i]), hn::LoadU(d, &vertices->clipW[i]), width,
                        height, i, vertices);
    // A zero code marks the vertex as inside everything, so SetUpInsideTriangles takes the fans
    // without asking for clipping again.
    hn::StoreU(hn::Zero(Ints()), Ints(), &vertices->outside[i]);
  }
}

// Runs the box's corners through the same transform and viewport as the vertices, a vector of
// corners at a time, and keeps running bounds per lane. The lanes are brought together only at the
// end.
ScreenBox ProjectBox(const D3DXVECTOR3& low, const D3DXVECTOR3& high, const D3DXMATRIX& m,
                     int width, int height) {
  const Floats d;
  const Ints di;
  const size_t lanes = hn::Lanes(d);
  const Vector zero = hn::Zero(d), one = hn::Set(d, 1.0f), half = hn::Set(d, 0.5f);
  const Vector w = hn::Set(d, float(width)), h = hn::Set(d, float(height));
  // The bounds start at the opposite extremes, so the first corners replace them. The nearest
  // depth starts at 1, which is why it never comes out greater.
  Vector lowX = hn::Set(d, hwy::HighestValue<float>()),
         highX = hn::Set(d, hwy::LowestValue<float>());
  Vector lowY = lowX, highY = highX, nearest = one;
  Mask known = hn::FirstN(d, lanes);
  // With 4 lanes this runs twice, for corners 0 to 3 and 4 to 7; with 8 lanes, once.
  for (size_t first = 0; first < 8; first += lanes) {
    // Corner c takes high's x, y and z where its bits 0, 1 and 2 are set.
    const hn::Vec<Ints> corner = hn::Iota(di, int32_t(first));
    // Yields the lanes whose corner number has the given bit set: corner 6, binary 110, takes low
    // x, high y and high z.
    const auto bit = [&](int32_t b) {
      return hn::RebindMask(d, hn::Ne(hn::And(corner, hn::Set(di, b)), hn::Zero(di)));
    };
    const Vector px = hn::IfThenElse(bit(1), hn::Set(d, high.x), hn::Set(d, low.x));
    const Vector py = hn::IfThenElse(bit(2), hn::Set(d, high.y), hn::Set(d, low.y));
    const Vector pz = hn::IfThenElse(bit(4), hn::Set(d, high.z), hn::Set(d, low.z));
    const Vector cx = Column(px, py, pz, m._11, m._21, m._31, m._41);
    const Vector cy = Column(px, py, pz, m._12, m._22, m._32, m._42);
    const Vector cz = Column(px, py, pz, m._13, m._23, m._33, m._43);
    const Vector cw = Column(px, py, pz, m._14, m._24, m._34, m._44);
    // One corner behind the near plane or without a positive w is enough to clear its lane for
    // good, and so the whole result.
    known = hn::And(known, hn::And(hn::Ge(cz, zero), hn::Gt(cw, zero)));
    // The same formula as PlaceVectorOnScreen but left unsnapped, so a snapped vertex can lie
    // slightly outside these bounds. The margin in BoxHoldsPixelCentres allows for that.
    const Vector sx = hn::Mul(hn::Mul(hn::Add(hn::Div(cx, cw), one), half), w);
    const Vector sy = hn::Mul(hn::Mul(hn::Sub(one, hn::Div(cy, cw)), half), h);
    lowX = hn::Min(lowX, sx);
    highX = hn::Max(highX, sx);
    lowY = hn::Min(lowY, sy);
    highY = hn::Max(highY, sy);
    nearest = hn::Min(nearest, hn::Div(cz, cw));
  }
  // Folds the lanes into one value each; known needs every lane to have held through all the
  // rounds.
  return {hn::AllTrue(d, known),
          hn::GetLane(hn::MinOfLanes(d, lowX)),
          hn::GetLane(hn::MaxOfLanes(d, highX)),
          hn::GetLane(hn::MinOfLanes(d, lowY)),
          hn::GetLane(hn::MaxOfLanes(d, highY)),
          hn::GetLane(hn::MinOfLanes(d, nearest))};
}

// One corner of a whole vector of triangles: lane i belongs to triangle i.
struct Corner {
  Vector x, y, z;
};

// Each lane fetches its own vertex, whose index may lie anywhere in the fields. The indices are
// signed, so they must stay below 2^31.
Corner Gathered(const ProjectedVertices& v, hn::Vec<Ints> index) {
  const Floats d;
  return {hn::GatherIndex(d, v.x.data(), index), hn::GatherIndex(d, v.y.data(), index),
          hn::GatherIndex(d, v.z.data(), index)};
}

Corner Chosen(Mask which, const Corner& yes, const Corner& no) {
  return {hn::IfThenElse(which, yes.x, no.x), hn::IfThenElse(which, yes.y, no.y),
          hn::IfThenElse(which, yes.z, no.z)};
}

// A vector of triangles' fields, a lane a triangle, as RasterTriangle holds
// them; stored lane by lane once worked out.
struct TriangleLanes {
  // All the fields are floats, even the flags and pixel bounds, so that every one is written by
  // the same kind of vector store. StoreLane converts them.
  float baseX[3][MostLanes], baseY[3][MostLanes], stepX[3][MostLanes], stepY[3][MostLanes];
  float sign[3][MostLanes], slack[3][MostLanes], topLeft[3][MostLanes];
  float depthX0[MostLanes], depthY0[MostLanes], depth0[MostLanes], depthPerX[MostLanes],
      depthPerY[MostLanes], nearest[MostLanes];
  // Ceil and Floor have made these whole numbers already, so turning them into int loses nothing.
  float left[MostLanes], right[MostLanes], top[MostLanes], bottom[MostLanes];
};

// As the scalar path's edge set-up: evaluated from the lower endpoint (in x,
// then y), signed after.
void SetUpEdges(const Corner (&v)[3], TriangleLanes* lanes) {
  const Floats d;
  const Vector zero = hn::Zero(d), one = hn::Set(d, 1.0f), reach = hn::Set(d, TestReach);
  // Takes the edges ab, bc and ca. The corners must be in the order SetUpBox leaves them, with
  // positive area, or the signs and the top-left rule would be reversed.
  for (int e = 0; e < 3; ++e) {
    const Corner& start = v[e];
    const Corner& end = v[(e + 1) % 3];
    const Vector dx = hn::Sub(end.x, start.x), dy = hn::Sub(end.y, start.y);
    // In this winding, with y downwards, a left edge runs up and a top edge runs right. For (0,0),
    // (4,0), (0,4) the first edge is a top edge and the third a left one; the second is neither.
    const Mask topLeft = hn::Or(hn::Lt(dy, zero), hn::And(hn::Eq(dy, zero), hn::Gt(dx, zero)));
    const Mask fromStart =
        hn::Or(hn::Lt(start.x, end.x), hn::And(hn::Eq(start.x, end.x), hn::Lt(start.y, end.y)));
    // The edge from (3,1) to (1,5) has its end lower in x, so its base is (1,5), its step (2,-4)
    // and its sign -1. The neighbour walking it the other way gets the same base and step with
    // sign +1.
    const Corner base = Chosen(fromStart, start, end), other = Chosen(fromStart, end, start);
    hn::StoreU(base.x, d, lanes->baseX[e]);
    hn::StoreU(base.y, d, lanes->baseY[e]);
    hn::StoreU(hn::Sub(other.x, base.x), d, lanes->stepX[e]);
    hn::StoreU(hn::Sub(other.y, base.y), d, lanes->stepY[e]);
    hn::StoreU(hn::IfThenElse(fromStart, one, hn::Neg(one)), d, lanes->sign[e]);
    // An edge function's value is the distance from the edge times the edge's length, so the reach
    // is scaled to match: an edge of 3 by 4 pixels has length 5 and a slack of 5 * TestReach.
    hn::StoreU(hn::Mul(reach, hn::Sqrt(hn::Add(hn::Mul(dx, dx), hn::Mul(dy, dy)))), d,
               lanes->slack[e]);
    hn::StoreU(hn::IfThenElseZero(topLeft, one), d, lanes->topLeft[e]);
  }
}

// Solves for the depth's change per pixel in x and y from two edges out of a. The area must be the
// one for b and c as they stand after SetUpBox's swap. Lanes of zero area divide by zero here, but
// they are not kept and never stored.
void SetUpDepthPlane(const Corner& a, const Corner& b, const Corner& c, Vector area,
                     TriangleLanes* lanes) {
  const Floats d;
  const Vector abx = hn::Sub(b.x, a.x), aby = hn::Sub(b.y, a.y), abz = hn::Sub(b.z, a.z);
  const Vector acx = hn::Sub(c.x, a.x), acy = hn::Sub(c.y, a.y), acz = hn::Sub(c.z, a.z);
  hn::StoreU(a.x, d, lanes->depthX0);
  hn::StoreU(a.y, d, lanes->depthY0);
  hn::StoreU(a.z, d, lanes->depth0);
  // If b lies 4 pixels right of a and 0.2 deeper, and c lies 4 pixels below at a's depth, the area
  // is 16 and this gives 0.2 * 4 / 16 = 0.05 per pixel.
  hn::StoreU(hn::Div(hn::Sub(hn::Mul(abz, acy), hn::Mul(acz, aby)), area), d, lanes->depthPerX);
  hn::StoreU(hn::Div(hn::Sub(hn::Mul(acz, abx), hn::Mul(abz, acx)), area), d, lanes->depthPerY);
  hn::StoreU(hn::Min(hn::Min(a.z, b.z), c.z), d, lanes->nearest);
}

// Copies lane i out into a triangle of its own. Called for kept lanes only, whose bounds lie
// within the viewport and so fit an int.
void StoreLane(const TriangleLanes& lanes, size_t i, RasterTriangle* triangle) {
  RasterTriangle& t = *triangle;
  for (int e = 0; e < 3; ++e) {
    t.BaseX[e] = lanes.baseX[e][i];
    t.BaseY[e] = lanes.baseY[e][i];
    t.StepX[e] = lanes.stepX[e][i];
    t.StepY[e] = lanes.stepY[e][i];
    t.Sign[e] = lanes.sign[e][i];
    t.Slack[e] = lanes.slack[e][i];
    // The flag was stored as 1 or 0, so anything but zero means true.
    t.TopLeft[e] = lanes.topLeft[e][i] != 0.0f;
  }
  t.DepthX0 = lanes.depthX0[i];
  t.DepthY0 = lanes.depthY0[i];
  t.Depth0 = lanes.depth0[i];
  t.DepthPerX = lanes.depthPerX[i];
  t.DepthPerY = lanes.depthPerY[i];
  t.NearestDepth = lanes.nearest[i];
  t.Left = int(lanes.left[i]);
  t.Right = int(lanes.right[i]);
  t.Top = int(lanes.top[i]);
  t.Bottom = int(lanes.bottom[i]);
}

// Screen y grows downwards, so a positive area is clockwise as seen. Sets the
// triangles' box (the pixels whose centres may be inside, within the
// viewport) and returns the lanes kept: facing the viewer as the cull mode
// asks, not degenerate, with a box.
Mask SetUpBox(const Corner& a, Corner* b, Corner* c, Vector* area, FaceCull cull, int width,
              int height, TriangleLanes* lanes) {
  const Floats d;
  const Vector zero = hn::Zero(d), reach = hn::Set(d, TestReach);
  *area = hn::Sub(hn::Mul(hn::Sub(b->x, a.x), hn::Sub(c->y, a.y)),
                  hn::Mul(hn::Sub(c->x, a.x), hn::Sub(b->y, a.y)));
  // The area is twice the triangle's signed area; zero means its corners lie on one line and it
  // covers nothing.
  Mask kept = hn::Ne(*area, zero);
  // The cull mode names the faces to drop, so Clockwise keeps the negative areas and
  // CounterClockwise the positive ones. None keeps both.
  if (cull == FaceCull::Clockwise) kept = hn::And(kept, hn::Lt(*area, zero));
  if (cull == FaceCull::CounterClockwise) kept = hn::And(kept, hn::Gt(*area, zero));
  // Swapping b and c where the area is negative gives every lane the same winding, so the later
  // steps need only one rule. The caller's b and c change with it.
  const Mask flip = hn::Lt(*area, zero);
  // The copy is needed because b is overwritten before c takes its old value.
  const Corner oldB = *b;
  *b = Chosen(flip, *c, *b);
  *c = Chosen(flip, oldB, *c);
  *area = hn::Abs(*area);
  // Pixel centres lie at whole coordinates. With x from 2.3 to 5.9 and a reach of 1/64, the left
  // bound is ceil(2.28) = 3 and the right is floor(5.92) = 5.
  const Vector left = hn::Max(zero, hn::Ceil(hn::Sub(hn::Min(hn::Min(a.x, b->x), c->x), reach)));
  const Vector right = hn::Min(hn::Set(d, float(width - 1)),
                               hn::Floor(hn::Add(hn::Max(hn::Max(a.x, b->x), c->x), reach)));
  const Vector top = hn::Max(zero, hn::Ceil(hn::Sub(hn::Min(hn::Min(a.y, b->y), c->y), reach)));
  const Vector bottom = hn::Min(hn::Set(d, float(height - 1)),
                                hn::Floor(hn::Add(hn::Max(hn::Max(a.y, b->y), c->y), reach)));
  hn::StoreU(left, d, lanes->left);
  hn::StoreU(right, d, lanes->right);
  hn::StoreU(top, d, lanes->top);
  hn::StoreU(bottom, d, lanes->bottom);
  // A sliver between centres has no box: x from 2.3 to 2.7 gives left 3 and right 2, and is
  // dropped. So is a triangle wholly off the viewport.
  return hn::And(kept, hn::And(hn::Le(left, right), hn::Le(top, bottom)));
}

// Sorts each triangle one of three ways: set up and appended to out, dropped, or its number
// appended to clipped for the caller to cut. Both lists are added to, not cleared, and keep the
// order of the indices.
void SetUpInsideTriangles(const ProjectedVertices& vertices, const uint32_t* indices, size_t count,
                          FaceCull cull, int width, int height, std::vector<RasterTriangle>* out,
                          std::vector<uint32_t>* clipped) {
  const Floats d;
  const Ints di;
  const size_t lanes = hn::Lanes(d);
  for (size_t k = 0; k < count; k += lanes) {
    const size_t n = std::min(lanes, count - k);
    // The spare lanes of a short last group get index 0, which is always inside the padded fields,
    // so gathering for them does no harm. The valid mask then leaves them out.
    int32_t tail[3 * MostLanes] = {};
    const int32_t* from = reinterpret_cast<const int32_t*>(indices + 3 * k);
    if (n < lanes) {
      std::memcpy(tail, from, 3 * n * sizeof(int32_t));
      from = tail;
    }
    hn::Vec<Ints> i0, i1, i2;
    hn::LoadInterleaved3(di, from, i0, i1, i2);
    const int32_t* outside = vertices.outside.data();
    const hn::Vec<Ints> o0 = hn::GatherIndex(di, outside, i0),
                        o1 = hn::GatherIndex(di, outside, i1),
                        o2 = hn::GatherIndex(di, outside, i2);
    // Leaves out the w bit, which does not stand for a clipping plane. Three vertices that share
    // only that bit still go to ClipTriangle, which decides.
    const hn::Vec<Ints> planes = hn::Set(di, OutsideW - 1), zero = hn::Zero(di);
    const Mask valid = hn::FirstN(d, n);
    // No vertex has any bit set, so the places on screen can be used as they are.
    const Mask unclipped =
        hn::And(valid, hn::RebindMask(d, hn::Eq(hn::Or(hn::Or(o0, o1), o2), zero)));
    // A bit common to all three means the triangle lies wholly beyond one plane. Codes 3, 2 and 6
    // share bit 1 and are dropped, while 1, 2 and 4 share none and must be clipped.
    const Mask clippedAway =
        hn::RebindMask(d, hn::Ne(hn::And(hn::And(hn::And(o0, o1), o2), planes), zero));
    TriangleLanes set;
    const Corner a = Gathered(vertices, i0);
    Corner b = Gathered(vertices, i1), c = Gathered(vertices, i2);
    Vector area;
    // The box is worked out for every lane, even from the useless places of vertices with a bad w;
    // the unclipped mask is what keeps those results out.
    const Mask kept = hn::And(unclipped, SetUpBox(a, &b, &c, &area, cull, width, height, &set));
    uint8_t keptBits[MostLanes / 8 + 1] = {}, clippedBits[MostLanes / 8 + 1] = {};
    // Bit i stands for lane i. With at most 8 lanes the first byte holds them all, so only that
    // byte is read below.
    hn::StoreMaskBits(d, kept, keptBits);
    // AndNot inverts its first argument, so this leaves the real triangles that are neither wholly
    // inside nor wholly beyond one plane.
    hn::StoreMaskBits(d, hn::AndNot(hn::Or(unclipped, clippedAway), valid), clippedBits);
    // Most often a run of faces turned away: nothing to set up further.
    if (keptBits[0] != 0) {
      SetUpEdges({a, b, c}, &set);
      SetUpDepthPlane(a, b, c, area, &set);
    }
    for (size_t i = 0; i < n; ++i) {
      // Kept lanes are all unclipped ones, so no triangle lands in both lists.
      if (keptBits[0] >> i & 1) StoreLane(set, i, &out->emplace_back());
      // Stores the triangle's number within the whole call, not its lane, since the caller finds
      // its corners at three times that number.
      if (clippedBits[0] >> i & 1) clipped->push_back(uint32_t(k + i));
    }
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace occ_setup
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace occ_setup {
// Builds the table of this function's per-target versions from which the dispatch below picks. It
// stands under HWY_ONCE, as do the public functions, so that the repeated compiling defines them
// once.
HWY_EXPORT(ProjectVertices);
HWY_EXPORT(PlaceOnScreen);
HWY_EXPORT(ProjectBox);
HWY_EXPORT(SetUpInsideTriangles);
}  // namespace occ_setup

// This and the functions below only pass their arguments on to the version for the best target the
// running CPU supports.
void ProjectVertices(const D3DXVECTOR3* positions, size_t count, const D3DXMATRIX& transform,
                     int width, int height, ProjectedVertices* out) {
  HWY_DYNAMIC_DISPATCH(occ_setup::ProjectVertices)(positions, count, transform, width, height, out);
}

ScreenBox ProjectBox(const D3DXVECTOR3& low, const D3DXVECTOR3& high, const D3DXMATRIX& transform,
                     int width, int height) {
  return HWY_DYNAMIC_DISPATCH(occ_setup::ProjectBox)(low, high, transform, width, height);
}

void PlaceOnScreen(size_t count, int width, int height, ProjectedVertices* vertices) {
  HWY_DYNAMIC_DISPATCH(occ_setup::PlaceOnScreen)(count, width, height, vertices);
}

void SetUpInsideTriangles(const ProjectedVertices& vertices, const uint32_t* indices, size_t count,
                          FaceCull cull, int width, int height, std::vector<RasterTriangle>* out,
                          std::vector<uint32_t>* clipped) {
  // clang-format off
  HWY_DYNAMIC_DISPATCH(occ_setup::SetUpInsideTriangles)(vertices, indices, count, cull, width,
                                                        height, out, clipped);
  // clang-format on
}
#endif
