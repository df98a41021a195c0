// What the occlusion pass ought to find, measured apart from it: the terrain
// where it occludes and every occluding object's bounding mesh drawn into a
// target of its own, of the occlusion target's size (OcclusionSize), from a
// culling view, then each object drawn once more,
// alone, inside an occlusion query with depth writes off, against that full
// depth pass. The benchmark and compare-here (view/comparison.h) judge the
// strategies by it. A
// tree ought to be kept exactly when its count is not zero: then one of its
// samples is frontmost (or tied) among all the bounding meshes, or when it
// stands at the eye (occlusion/trees_at_eye.h), where its count means nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/d3dx9.h"
#include "occlusion/culling_view.h"

struct VisibilityReference {
  std::vector<DWORD> samples;   // per tree of ObjectList, in list order
  std::vector<bool> atEye;      // likewise
  std::vector<uint32_t> image;  // the depth pass's colours (B, G, R, X), top row first
};

// Measures the trees of ObjectList from the view, with the device's other
// states as they stand: puts the view on the device (PutViewOnDevice) and
// leaves every other state as it found it. E_FAIL with FailureText when the
// device cannot make the target or the query, or a count never comes.
HRESULT MeasureVisibilityReference(const CullingView& view, VisibilityReference* reference);

// Trees whose Visible flag disagrees with the reference, by index.
struct VisibilityErrors {
  std::vector<int> needless;  // kept, though neither at the eye nor frontmost anywhere
  std::vector<int> missing;   // hidden, though at the eye or frontmost somewhere
};
VisibilityErrors CompareWithReference(const VisibilityReference& reference);
