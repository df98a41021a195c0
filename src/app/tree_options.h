// The options that put content of one's own in place of the forest's, declared
// alike by the program and the benchmark: --tree FILE.x, --tree-bounds FILE.x
// and --tree-scale S into ForestSettings; --scene FILE and --terrain-occludes
// into SceneSettings.
#pragma once

#include <optional>
#include <string>

#include "app/option_parser.h"
#include "scene/scene.h"

// The options as given, checked once CLI11 has sorted them out.
struct TreeOptionTexts {
  std::string tree, bounds, scale = "1", scene;
  bool terrainOccludes = false;
};

void DeclareTreeOptions(CLI::App& app, TreeOptionTexts& texts);

// Puts what was given into ForestSettings; the reason for the first value
// refused. A file's host path is taken into the system's backslash form, so
// that its folder is where its textures are looked for; --tree without
// --tree-bounds leaves the occluder to be made from the tree. --scene is
// refused beside the options that shape the forest (--tree, --tree-bounds,
// --tree-scale, and --trees and --seed where the command line has them).
std::optional<std::string> ApplyTreeOptions(const CLI::App& app, const TreeOptionTexts& texts);
