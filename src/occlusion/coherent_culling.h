// Coherent hierarchical culling: a bounding volume hierarchy over the trees
// is traversed front to back, drawing into the occlusion target only what was
// visible in the frame before and querying the rest, so that the queries
// follow the changes of visibility rather than the number of trees.
//
// A node visible last frame is not queried: an inner node is opened, a leaf
// is drawn as an occluder and its tree kept, and every few frames (at a
// random phase per leaf, so the queries spread over the frames) the leaf's
// draw is wrapped in a query whose count decides the next frame. A node
// hidden last frame (inside the view, with a visible parent) is queried with
// its box, or its bounding mesh for a leaf; those queries are issued in
// batches, their counts read while the traversal goes on and awaited only
// when it has nothing else to do; a node found visible is opened at once and
// its visibility pulled up to the root. A tree that comes into view is thus
// kept in the same frame; a tree that goes out of view is drawn for a few
// frames more.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/d3dx9.h"
#include "occlusion/culling_view.h"

struct CoherentNode {
  D3DXVECTOR3 Low, High;  // the box, in world coordinates
  int Parent;             // -1 for the root
  int Children[2];        // both -1 for a leaf
  int Tree;               // a leaf's index in ObjectList; -1 for an inner node
  bool Visible;           // found visible in the frame LastVisited
  uint32_t LastVisited;   // the step's frame in which the traversal reached it
  uint32_t NextQuery;     // a visible leaf's frame of its next query
};

// The hierarchy (Nodes[0] the root, built for the trees' World matrices and
// rebuilt when they change), the step's own frame count and random state, the
// queries its last run issued, and its device objects: the query pool and the
// unit cube the inner nodes' boxes are drawn with, all default-pool, released
// beside the occlusion target (a reset, the end) and made anew when the step
// next runs.
struct CoherentCullingRecord {
  std::vector<CoherentNode> Nodes;
  std::vector<D3DXVECTOR3> BuiltFor;  // each tree's translation when built
  uint32_t Frame;
  uint32_t RandomState;
  uint32_t QueriesIssued;
  std::vector<IDirect3DQuery9*> Queries;
  IDirect3DVertexBuffer9* CubeVertices;
  IDirect3DIndexBuffer9* CubeIndices;
};
extern CoherentCullingRecord CoherentCulling;
// The random state it starts with (any but 0, where the generator stays).
constexpr uint32_t CoherentRandomStart = 0x9E3779B9u;

// A leaf found visible is queried again after 1 to this many frames, at
// random.
constexpr uint32_t VisibleLeafQueryInterval = 8;
// Queries for nodes hidden last frame are issued this many at a time.
constexpr size_t HiddenNodeBatch = 32;

// Sets every tree's Visible flag by the traversal from the view and, when
// the view asks for it, writes the buffer to "buffer.bmp". When the
// occlusion target is incomplete, the device objects cannot be made or the
// target's scene cannot begin, every tree is visible.
void RenderCoherentOcclusion(const CullingView& view);
void ReleaseCoherentQueries();
// Builds the hierarchy for ObjectList's World matrices if it was built for
// others; E_FAIL when a bounding mesh cannot be read.
HRESULT BuildCoherentHierarchy();
