// The visibility steps the frame can run: each sets every tree's Visible
// flag for this frame from the device's view and projection transforms as
// they are when it runs.
#pragma once

#include "gfx/result.h"

struct VisibilityStrategyRecord {
  const char* Name;
  HRESULT (*Step)();
};

// In the order the C key cycles them; the first is the program's blocking pass.
extern const VisibilityStrategyRecord VisibilityStrategies[];
extern const int VisibilityStrategyCount;

// Releases the device objects the strategies keep from frame to frame; each
// makes its own anew when it next runs. Part of ReleaseOcclusionTarget.
void ReleaseStrategyQueries();

// Null when no strategy has that name.
const VisibilityStrategyRecord* FindVisibilityStrategy(const char* name);
