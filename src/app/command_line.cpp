/*
 * Turns the command line into start settings in two stages: CLI11 first sorts the arguments into
 * texts, then each text is checked and written to the global settings. ReadCommandLine keeps the
 * order: declare, parse, apply. A status from parsing ends it before any setting is touched. A
 * refusal while applying leaves the settings already written as they are, so a caller that gets a
 * status must not go on to start the program.
 */
#include "app/command_line.h"

#include <string>
#include <string_view>

#include "app/detail_options.h"
#include "app/lifecycle.h"
#include "app/occlusion_size_option.h"
#include "app/option_parser.h"
#include "app/tree_options.h"
#include "app/window.h"
#include "camera/camera_pose.h"
#include "occlusion/visibility_strategy.h"
#include "render/key_help.h"
#include "scene/scene.h"

namespace {

constexpr int LargestWindowSide = 16384;

// The options as given, checked once CLI11 has sorted them out; each starts
// as its default so that the help shows it.
struct OptionTexts {
  // Numbers stay text until ApplyOptions, so that a refusal can quote what was typed. The default
  // strategy shown in the help is the table's first entry; VisibilityStep itself is written only
  // when --strategy is given.
  std::string seed, trees = std::to_string(TreeCount), strategy = VisibilityStrategies[0].Name;
  std::string camera = FormatCameraPose({0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}), window;
  bool fullscreen = false, vsync = false;
  TreeOptionTexts tree;
  DetailOptionTexts detail;
  std::string occlusionSize;
};

std::string StrategyNames() {
  std::string names;
  for (int i = 0; i < VisibilityStrategyCount; ++i)
    names += std::string(i ? ", " : "") + VisibilityStrategies[i].Name;
  return names;
}

// Every line of KeyHelpText, the last included, must end in a newline. Without it find gives npos,
// end + 1 wraps to 0, and remove_prefix(0) would keep the loop running forever.
std::string KeyList() {
  std::string list = "Keys:\n";
  std::string_view keys = KeyHelpText;
  while (!keys.empty()) {
    const size_t end = keys.find('\n');
    list += "  " + std::string(keys.substr(0, end)) + "\n";
    keys.remove_prefix(end + 1);
  }
  return list;
}

void DeclareOptions(CLI::App& app, OptionTexts& texts) {
  app.add_option("--seed", texts.seed,
                 "place the trees with seed N (0 to 4294967295), not the clock")
      ->type_name("N");
  app.add_option("--trees", texts.trees, "the number of trees, 0 to " + std::to_string(MaxTrees))
      ->type_name("N")
      ->capture_default_str();
  app.add_option("--strategy", texts.strategy,
                 "start with that visibility strategy, one of:\n" + StrategyNames())
      ->type_name("NAME")
      ->capture_default_str();
  app.add_option("--camera", texts.camera,
                 "start at that position, turned by YAW and tilted by PITCH (radians)")
      ->type_name("X,Y,Z,YAW,PITCH")
      ->capture_default_str();
  app.add_option("--window", texts.window,
                 "a client area of W by H pixels (without it the window, frame\n"
                 "included, is 1024 by 768)")
      ->type_name("WxH");
  app.add_flag("--fullscreen", texts.fullscreen, "the whole screen, at the desktop's display mode")
      ->disable_flag_override();
  app.add_flag("--vsync", texts.vsync, "present at the vertical retrace (off by default)")
      ->disable_flag_override();
  DeclareTreeOptions(app, texts.tree);
  DeclareDetailOptions(app, texts.detail);
  DeclareOcclusionSizeOption(app, texts.occlusionSize);
}

// Applies the checked options; the reason for the first that is refused.
std::optional<std::string> ApplyOptions(const CLI::App& app, const OptionTexts& texts) {
  // count tells a given option from one left at its default, whose text serves only the help. The
  // seed is read unsigned: "-1" fails at its sign and "4294967296" overflows, so both are refused.
  if (app.count("--seed")) {
    if (!ReadWholeNumber<uint32_t>(texts.seed, 0, UINT32_MAX, &ForestSettings.Seed))
      return NotAWholeNumber("--seed", texts.seed, 0, UINT32_MAX);
    ForestSettings.SeedChosen = true;
  }
  if (app.count("--trees") && !ReadWholeNumber(texts.trees, 0, MaxTrees, &ForestSettings.Trees))
    return NotAWholeNumber("--trees", texts.trees, 0, MaxTrees);
  if (app.count("--strategy")) {
    const VisibilityStrategyRecord* strategy = FindVisibilityStrategy(texts.strategy.c_str());
    if (!strategy)
      return OptionValue("--strategy", texts.strategy) + ": no such strategy (" + StrategyNames() +
             ")";
    VisibilityStep = strategy->Step;
  }
  if (app.count("--camera")) {
    if (!ParseCameraPose(texts.camera, &CameraStart.Position, &CameraStart.Rotation))
      return OptionValue("--camera", texts.camera) +
             ": not five numbers X,Y,Z,YAW,PITCH separated by commas";
    CameraStart.Chosen = true;
  }
  // "800x600" stores 800 and 600; "0x600" and "16385x600" are refused with neither side written.
  if (app.count("--window") && !ReadSize(texts.window, LargestWindowSide,
                                         &WindowSettings.ClientWidth, &WindowSettings.ClientHeight))
    return OptionValue("--window", texts.window) + ": not WxH, each from 1 to " +
           std::to_string(LargestWindowSide);
  if (app.count("--window") && texts.fullscreen)
    return std::string("--window and --fullscreen go one at a time");
  // Written even when neither flag was given, so an absent flag sets its field to false.
  DisplaySettings = {texts.fullscreen, texts.vsync};
  if (std::optional<std::string> refused = ApplyOcclusionSizeOption(app, texts.occlusionSize))
    return refused;
  // This also refuses --trees and --seed beside --scene, although both have been applied by now;
  // the refusal ends the start all the same.
  if (auto refused = ApplyTreeOptions(app, texts.tree)) return refused;
  return ApplyDetailOptions(app, texts.detail);
}

}  // namespace

std::optional<int> ReadCommandLine(int argc, const char* const* argv, FILE* out, FILE* err) {
  CLI::App app(
      "Draws a forest culled by occlusion queries, reading Materials/ from the working\n"
      "directory; M writes the occlusion buffer to buffer.bmp there.",
      "occlusion-culling");
  PrepareOptions(app);
  // CLI11 keeps references to these fields and fills them during ParseOptions, so texts must
  // outlive that call.
  OptionTexts texts;
  DeclareOptions(app, texts);
  app.footer(KeyList());
  if (std::optional<int> status = ParseOptions(app, argc, argv, out, err)) return status;
  if (std::optional<std::string> refused = ApplyOptions(app, texts))
    return RefuseOptions(app, *refused, err);
  return std::nullopt;
}
