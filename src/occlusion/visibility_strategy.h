// The visibility steps the frame can run, and the one in force: each sets
// every tree's Visible flag for this frame from the culling view it is
// handed.
#pragma once

#include <cstdint>

#include "gfx/d3d9.h"
#include "gfx/result.h"
#include "occlusion/culling_view.h"

struct VisibilityStrategyRecord {
  const char* Name;
  void (*Step)(const CullingView& view);
  // Releases the objects the strategy keeps from frame to frame (on the
  // device, or read from the meshes); it makes them anew when it next runs,
  // or, for the blocking pass's query, with the occlusion target. Null when
  // it keeps none.
  void (*Release)();
  // The occlusion queries its last step issued; null when it issues none.
  const uint32_t* QueriesIssued;
  // It carries visibility from one step to the next: a single step tells
  // little without the steps before it, so a measurement leads it in.
  bool CarriesVisibility;
  // The picture of its buffer the inset (B) shows; null when there is none.
  IDirect3DTexture9* (*InsetTexture)();
};

// In the order the C key cycles them; the first is the program's blocking pass.
extern const VisibilityStrategyRecord VisibilityStrategies[];
extern const int VisibilityStrategyCount;

// The step the frame runs: the first strategy's unless a choice or a
// measurement puts another in place, which may be none of the strategies.
extern void (*VisibilityStep)(const CullingView& view);

// The blocking pass's query (CreateBlockingQuery), then the occlusion target
// (CreateOcclusionTarget): what start-up and a reset make. E_FAIL as the
// target's.
HRESULT CreateOcclusionObjects();
// Every strategy's Release, in the table's order (the blocking pass's query
// first). Before a reset and at the end, after ReleaseOcclusionTarget, and
// when the forest changes.
void ReleaseStrategyObjects();

// Makes the occlusion target anew at width by height (each 1 to
// LargestOcclusionSide), releasing it and every strategy's objects first, so
// that the software strategy's buffer follows. Nothing happens at the size it
// has. When the target cannot be made at the new size, it is made again at
// the old one and E_FAIL comes back with FailureText saying why.
HRESULT ChangeOcclusionSize(uint32_t width, uint32_t height);

// Puts what the strategies that carry visibility (async and chc) carry aside, so that they start
// afresh, and back: between the two they may run as often as wished, and afterwards their next step
// goes on from where their last one before left off. The objects they made in between are released.
// Not nested.
void SetCarriedVisibilityAside();
void PutCarriedVisibilityBack();

// Null when no strategy has that name.
const VisibilityStrategyRecord* FindVisibilityStrategy(const char* name);
// The index of the strategy whose Step is VisibilityStep, or -1 when it is
// none of them.
int StrategyInForce();
// The queries the strategy in force issued in its last step; 0 when it
// issues none or VisibilityStep is none of the strategies.
uint32_t QueriesIssuedInForce();
// The texture the inset shows for the strategy in force; the occlusion
// target's, as the last pass that drew into it left it, when VisibilityStep
// is none of the strategies.
IDirect3DTexture9* InsetTextureInForce();
