// Levels of detail, chosen per visible object after the visibility step: the
// coarsest level whose error, projected at the object's distance, stays
// within DetailSettings.MaxPixels, with a margin before going coarser so that
// an object standing still does not flicker between levels. The choice
// changes how an object is drawn, never whether.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/d3dx9.h"
#include "occlusion/culling_view.h"
#include "scene/detail_levels.h"

// Off unless --lod, the key O or the panel turn it on; while off, nothing
// here is called and the frame is the program's own.
struct DetailSettingsRecord {
  bool On = false;
  float MaxPixels = 1.0f;  // --lod-error: the most pixels a level's error may span
  // The levels tinted view (N): each drawn object's bounds in its level's colour.
  bool Tinted = false;
  // Every object drawn at full detail, the chosen levels kept (the benchmark's reference).
  bool AllFull = false;
};
extern DetailSettingsRecord DetailSettings;

// Going coarser waits until the coarser level's projected error is this
// share below the limit; going finer happens as soon as the limit is passed.
constexpr float DetailHysteresis = 0.25f;

// The level for an object now at level `current` (0 to DetailLevelCount - 1)
// whose errors, in its model's units, are `error` (ascending), seen at
// `distance` units by a projection that spans `pixelsPerUnit` pixels for one
// unit at distance one: the coarsest level whose error projects to at most
// maxPixels is allowed; a finer current level stays unless a coarser one
// projects to at most maxPixels / (1 + DetailHysteresis); a current level
// no longer allowed gives way at once to the coarsest allowed.
int ChooseDetailLevel(const float error[DetailLevelCount], int current, float distance,
                      float pixelsPerUnit, float maxPixels);

// The pixels one unit spans at distance one under that projection in a back
// buffer of that height: half the height times the projection's y scale.
float PixelsPerUnit(const D3DXMATRIX& projection, UINT backBufferHeight);

// Each object's level (0 for one without levels), in list order, and how
// many objects the frame drew at each level.
struct DetailStateRecord {
  std::vector<uint8_t> Levels;
  int Drawn[DetailLevelCount];
};
extern DetailStateRecord DetailState;

// After the visibility step, handed the camera's view (the live camera's,
// whatever the culling camera): every visible object's level chosen from its
// distance to the eye and the view's projection. Objects whose model has no
// levels stay at 0.
void ChooseDetailLevels(const CullingView& camera);
// Sets the objects' levels back to 0 and the counts to none: when the list
// of objects changes, or the levels are turned on again.
void ForgetDetailLevels();
// Turns the levels on (from full detail, ForgetDetailLevels) or off.
void ToggleDetailLevels();
