// The visibility steps the frame can run, and the one in force: each sets
// every tree's Visible flag for this frame from the culling view it is
// handed.
#pragma once

#include <cstdint>

#include "gfx/result.h"
#include "occlusion/culling_view.h"

struct VisibilityStrategyRecord {
  const char* Name;
  void (*Step)(const CullingView& view);
  // Releases the device objects the strategy keeps from frame to frame; it
  // makes them anew when it next runs. Null when it keeps none.
  void (*Release)();
  // The occlusion queries its last step issued; null when it issues none.
  const uint32_t* QueriesIssued;
};

// In the order the C key cycles them; the first is the program's blocking pass.
extern const VisibilityStrategyRecord VisibilityStrategies[];
extern const int VisibilityStrategyCount;

// The step the frame runs: the first strategy's unless a choice or a
// measurement puts another in place, which may be none of the strategies.
extern void (*VisibilityStep)(const CullingView& view);

// Every strategy's Release, in the table's order. Before a reset and at the
// end, beside ReleaseOcclusionTarget, and when the forest changes.
void ReleaseStrategyQueries();

// Makes the occlusion target anew at width by height (each 1 to
// LargestOcclusionSide), releasing it and every strategy's objects first, so
// that the software strategy's buffer follows. Nothing happens at the size it
// has. When the target cannot be made at the new size, it is made again at
// the old one and E_FAIL comes back with FailureText saying why.
HRESULT ChangeOcclusionSize(uint32_t width, uint32_t height);

// True for the strategies that carry visibility from one step to the next
// (async and chc): a single step of theirs tells little without the steps
// before it.
bool CarriesVisibilityOver(const VisibilityStrategyRecord& strategy);
// Puts what those strategies carry aside, so that they start afresh, and
// back: between the two they may run as often as wished, and afterwards
// their next step goes on from where their last one before left off. The
// objects they made in between are released. Not nested.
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
