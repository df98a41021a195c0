// The options that put a tree of one's own in the forest, declared alike by
// the program and the benchmark: --tree FILE.x, --tree-bounds FILE.x and
// --tree-scale S, into ForestSettings.
#pragma once

#include <optional>
#include <string>

#include "app/option_parser.h"

constexpr float MinTreeScale = 0.001f;
constexpr float MaxTreeScale = 1000.0f;

// The options as given, checked once CLI11 has sorted them out.
struct TreeOptionTexts {
  std::string tree, bounds, scale = "1";
};

void DeclareTreeOptions(CLI::App& app, TreeOptionTexts& texts);

// Puts what was given into ForestSettings; the reason for the first value
// refused. A file's host path is taken into the system's backslash form, so
// that its folder is where its textures are looked for; --tree without
// --tree-bounds leaves the occluder to be made from the tree.
std::optional<std::string> ApplyTreeOptions(const CLI::App& app, const TreeOptionTexts& texts);
