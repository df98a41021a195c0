// Software occlusion culling: every tree whose bounding sphere reaches into
// the view has its bounding mesh rasterised on the CPU into a depth buffer
// of the strategy's own, of the occlusion target's size (OcclusionSize), as
// the device would draw it into the occlusion target; then each of those
// trees' bounding meshes is tested against the buffer, and the tree is kept
// when any sample passes. The test leans towards keeping: a tree the device
// would count may never be hidden, one it would not may now and then be
// kept.
#pragma once

#include <cstddef>
#include <vector>

#include "gfx/d3dx9.h"
#include "occlusion/culling_view.h"
#include "occlusion/depth_raster.h"

// Where the last step's time went, in milliseconds: finding the trees in
// view with their screen boxes and testing those boxes; setting up the
// triangles; clearing the buffer and drawing; testing triangles (before each
// tree is drawn and the final test). Measured only while TimePhases is set:
// reading the clock for every tree costs a share of the step's own time.
struct SoftwarePhaseTimes {
  double boxTests, setUp, drawing, tests;
};

// The last step's buffer and triangles (tree i's Count[i] from First[i]; none
// for a tree that never needed them), and the buffer's picture for the inset: a
// managed texture made when first asked for, released with the occlusion
// target, redrawn when asked for after a step.
struct SoftwareCullingRecord {
  DepthBuffer Buffer;
  std::vector<RasterTriangle> Triangles;
  std::vector<size_t> First, Count;
  IDirect3DTexture9* Image;
  bool ImageCurrent;
  bool TimePhases;
  SoftwarePhaseTimes Phases;  // zero when not timed
};
extern SoftwareCullingRecord SoftwareCulling;

// Sets every tree's Visible flag from the view and the device's cull mode
// and depth compare as they are when it runs; a tree whose bounding mesh
// cannot be read is kept, and with a compare other than less or
// less-or-equal (or no depth test) every tree is.
void RenderSoftwareOcclusion(const CullingView& view);
// The last step's buffer as a picture: the grey of the occlusion target's
// clear where nothing was drawn, the bounding meshes shaded by depth. Null
// when the texture cannot be made or filled.
IDirect3DTexture9* SoftwareBufferImage();
// Releases the image and forgets the bounding meshes read.
void ReleaseSoftwareCulling();
