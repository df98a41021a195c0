// The strategies that may stand in the frame's visibility step.
#pragma once

#include <string>

#include "gfx/result.h"

enum class Mode {
  Queries,  // the program's occlusion pass
  All,      // every tree drawn, no occlusion pass
  Frustum,  // each tree's bounding sphere against the view frustum, on the CPU
};

const char* ModeName(Mode mode);
bool ModeByName(const std::string& name, Mode* mode);
// The function RenderFrame then calls as its visibility step.
HRESULT (*VisibilityStepOf(Mode mode))();
