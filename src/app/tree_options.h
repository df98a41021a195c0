// The options that put a tree of one's own in the forest, read alike by the
// program and the benchmark: --tree FILE.x, --tree-bounds FILE.x and
// --tree-scale S, into ForestSettings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

constexpr float MinTreeScale = 0.001f;
constexpr float MaxTreeScale = 1000.0f;

// The options' lines for a usage text.
extern const char* const TreeOptionsUsage;

// Which of the file options a command line gave: --tree without
// --tree-bounds, in either order, leaves the occluder to be made.
struct TreeOptionsSeen {
  bool tree = false;
  bool bounds = false;
};

bool IsTreeOption(std::string_view name);

// Reads one of them; empty, or the reason its value is refused as one line.
// A file's host path is taken into the system's backslash form, so that
// its folder is where its textures are looked for.
std::optional<std::string> ReadTreeOption(std::string_view name, std::string_view value,
                                          TreeOptionsSeen* seen);

// Once all are read: a tree without an occluder file gets the made one.
void FinishTreeOptions(const TreeOptionsSeen& seen);
