// The levels tinted view (N) of the levels of detail (render/detail_choice.h).
#pragma once

// In the main scene: every drawn object's bounding mesh in wireframe in its
// level's colour (DetailLevelColours), as the culled trees are drawn.
void DrawTintedLevels();
