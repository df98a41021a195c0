/*
 * Declares the options for the tree mesh, its occluder and the scene file, then checks them and
 * writes ForestSettings and SceneSettings. A scene file places its own objects, so
 * ApplyTreeOptions first rules out the forest's options beside it. Paths for the tree files are
 * stored with backslashes.
 */
#include "app/tree_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "scene/scene.h"

namespace {

// "Materials/tree.x" becomes "Materials\tree.x"; a path already written with backslashes is
// unchanged.
std::string SystemPath(std::string_view hostPath) {
  std::string path(hostPath);
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

bool ReadScale(std::string_view text, float* scale) {
  return ReadNumberIn(text, MinTreeScale, MaxTreeScale, scale);
}

std::string ScaleText(float scale) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(scale));
  return text;
}

}  // namespace

void DeclareTreeOptions(CLI::App& app, TreeOptionTexts& texts) {
  app.add_option("--tree", texts.tree,
                 "draw that mesh for every tree, its textures looked for beside it\n"
                 "(default Materials/tree.x)")
      ->type_name("FILE.x");
  app.add_option("--tree-bounds", texts.bounds,
                 "the trees' occluder (default Materials/tree_bounding.x; with\n"
                 "--tree, the bounding hull of its vertices)")
      ->type_name("FILE.x");
  app.add_option("--tree-scale", texts.scale,
                 "scale the tree and its occluder by S, " + ScaleText(MinTreeScale) + " to " +
                     ScaleText(MaxTreeScale))
      ->type_name("S")
      ->capture_default_str();
  app.add_option("--scene", texts.scene,
                 "objects, occluders and groups from a scene file in place of the\n"
                 "forest (docs/models.md describes it)")
      ->type_name("FILE");
  app.add_flag("--terrain-occludes", texts.terrainOccludes,
               "draw the terrain into the occlusion buffer before the objects")
      ->disable_flag_override();
}

std::optional<std::string> ApplyTreeOptions(const CLI::App& app, const TreeOptionTexts& texts) {
  if (app.count("--scene")) {
    if (texts.scene.empty()) return OptionValue("--scene", texts.scene) + ": names no file";
    for (const char* name : {"--tree", "--tree-bounds", "--tree-scale", "--trees", "--seed"}) {
      // An app may share these options without declaring --trees or --seed, and count throws for
      // an undeclared name, so the lookup comes first.
      if (app.get_option_no_throw(name) && app.count(name))
        return std::string("--scene and ") + name +
               " go one at a time: the scene file places the objects";
    }
    SceneSettings.File = texts.scene;
  }
  SceneSettings.TerrainOccludes = texts.terrainOccludes;
  if (app.count("--tree-scale") && !ReadScale(texts.scale, &ForestSettings.TreeScale))
    return OptionValue("--tree-scale", texts.scale) + ": not a number from " +
           ScaleText(MinTreeScale) + " to " + ScaleText(MaxTreeScale);
  // Both names are checked before either path is stored, so an empty --tree-bounds does not leave
  // a new TreeFile behind.
  for (const char* name : {"--tree", "--tree-bounds"}) {
    // The string_view makes this compare characters; two const char* would compare addresses.
    const std::string& text = name == std::string_view("--tree") ? texts.tree : texts.bounds;
    if (app.count(name) && text.empty()) return OptionValue(name, text) + ": names no file";
  }
  // A fresh record gives the built-in paths to compare with, whatever ForestSettings holds by now.
  const ForestSettingsRecord defaults{};
  if (app.count("--tree")) {
    ForestSettings.TreeFile = SystemPath(texts.tree);
    // Naming the default file outright still counts as the default tree, provided the converted
    // path matches it exactly.
    ForestSettings.OwnTree = ForestSettings.TreeFile != defaults.TreeFile;
  }
  if (app.count("--tree-bounds")) {
    ForestSettings.TreeBoundsFile = SystemPath(texts.bounds);
    ForestSettings.OwnBounds = ForestSettings.TreeBoundsFile != defaults.TreeBoundsFile;
  } else if (app.count("--tree")) {
    // An occluder made for the default tree need not fit another mesh, so the path is emptied when
    // --tree comes without --tree-bounds. This holds even if --tree names the default file.
    ForestSettings.TreeBoundsFile.clear();
  }
  return std::nullopt;
}
