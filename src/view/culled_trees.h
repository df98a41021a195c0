// Why each tree the visibility step hid was hidden, and the culled-trees
// view (V): every hidden tree's bounding mesh in wireframe, through the
// depth of the scene, coloured by the reason.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/d3dx9.h"
#include "occlusion/culling_view.h"

enum class TreeFate : uint8_t { Drawn, OutsideFrustum, Occluded };

struct CullCensusRecord {
  std::vector<TreeFate> Fates;  // one per tree, in list order
  int OutsideFrustum;           // hidden trees whose sphere misses the culling camera's view
  int Occluded;                 // the other hidden trees
};
extern CullCensusRecord CullCensus;

// After the visibility step, given the culling view it was handed: sorts
// every tree by its Visible flag and, for a hidden one, by the test the
// frustum strategy makes. Every strategy is judged alike, whether or not it
// tests the frustum itself.
void TakeCullCensus(const CullingView& view);

constexpr uint32_t OccludedColour = 0xFFFF0000;        // red
constexpr uint32_t OutsideFrustumColour = 0xFFFF9900;  // orange

// In the main scene: the bounding mesh of every tree the census found hidden,
// in wireframe, neither depth-tested nor lit by more than its colour. Every
// state it sets is put back after.
void DrawCulledTrees();
// The same drawing for any colouring: the bounding mesh of every tree whose
// colour (one per tree, in list order) is not 0, in that colour. Nothing
// when the colours do not match the list.
void DrawTreeBounds(const std::vector<D3DCOLOR>& colours);
// The state block the view makes when first drawn; a second call does
// nothing.
void ReleaseCulledTrees();
