#include "app/tree_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "scene/scene.h"

const char* const TreeOptionsUsage =
    "  --tree FILE.x    draw that mesh for every tree, its textures looked for\n"
    "                   beside it (default Materials/tree.x)\n"
    "  --tree-bounds FILE.x\n"
    "                   the trees' occluder (default Materials/tree_bounding.x;\n"
    "                   with --tree, the bounding hull of its vertices)\n"
    "  --tree-scale S   scale the tree and its occluder by S, 0.001 to 1000\n"
    "                   (default 1)\n";

namespace {

std::string SystemPath(std::string_view hostPath) {
  std::string path(hostPath);
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

bool ReadScale(std::string_view text, float* scale) {
  float read = 0.0f;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(read) ||
      read < MinTreeScale || read > MaxTreeScale)
    return false;
  *scale = read;
  return true;
}

std::string ScaleText(float scale) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(scale));
  return text;
}

}  // namespace

bool IsTreeOption(std::string_view name) {
  return name == "--tree" || name == "--tree-bounds" || name == "--tree-scale";
}

std::optional<std::string> ReadTreeOption(std::string_view name, std::string_view value,
                                          TreeOptionsSeen* seen) {
  const std::string quoted = std::string(name) + " \"" + std::string(value) + "\"";
  if (name == "--tree-scale") {
    if (!ReadScale(value, &ForestSettings.TreeScale))
      return quoted + ": not a number from " + ScaleText(MinTreeScale) + " to " +
             ScaleText(MaxTreeScale);
    return std::nullopt;
  }
  if (value.empty()) return quoted + ": names no file";
  const bool tree = name == "--tree";
  (tree ? ForestSettings.TreeFile : ForestSettings.TreeBoundsFile) = SystemPath(value);
  (tree ? seen->tree : seen->bounds) = true;
  return std::nullopt;
}

void FinishTreeOptions(const TreeOptionsSeen& seen) {
  if (seen.tree && !seen.bounds) ForestSettings.TreeBoundsFile.clear();
}
