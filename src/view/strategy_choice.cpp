// The choice among the visibility strategies, kept as the frame's step
// itself, so that a measurement that sets the step directly stays in charge.
#include "occlusion/visibility_strategy.h"
#include "view/view_modes.h"

void CycleVisibilityStrategy() {
  VisibilityStep = VisibilityStrategies[(StrategyInForce() + 1) % VisibilityStrategyCount].Step;
}

const char* VisibilityStrategyName() {
  const int i = StrategyInForce();
  return i < 0 ? nullptr : VisibilityStrategies[i].Name;
}

bool OtherVisibilityStrategyInForce() { return StrategyInForce() > 0; }
