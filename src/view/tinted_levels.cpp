/*
 * Colours each visible object by its detail level; hidden ones, and those without a level, stay 0,
 * which DrawTreeBounds skips.
 */
#include "view/tinted_levels.h"

#include <vector>

#include "render/detail_choice.h"
#include "render/detail_drawing.h"
#include "scene/scene.h"
#include "view/culled_trees.h"

void DrawTintedLevels() {
  std::vector<D3DCOLOR> colours(ObjectList.size(), 0);
  for (size_t i = 0; i < ObjectList.size() && i < DetailState.Levels.size(); ++i)
    if (ObjectList[i].Visible) colours[i] = DetailLevelColours[DetailState.Levels[i]];
  DrawTreeBounds(colours);
}
