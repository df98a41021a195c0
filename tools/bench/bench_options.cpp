/*
 * Turns the benchmark's arguments into BenchOptions in two passes. CLI11 first sorts the raw text
 * into OptionTexts, except for the two output paths, which go straight into the options.
 * ApplyOptions then checks the texts that were given and stops at the first one refused. An option
 * left out keeps the value the caller's BenchOptions came with. Tree, detail and occlusion size
 * options go through the shared app helpers instead of BenchOptions.
 */
#include "bench_options.h"

#include <sstream>

#include "app/detail_options.h"
#include "app/occlusion_size_option.h"
#include "app/option_parser.h"
#include "app/tree_options.h"
#include "camera/camera_pose.h"
#include "render/detail_choice.h"

namespace {

// The options as given, each starting as its default so that the help shows
// it; checked once CLI11 has sorted them out.
struct OptionTexts {
  std::string frames, warmup, trees, modes, simd, path, camera;
  TreeOptionTexts tree;
  DetailOptionTexts detail;
  std::string occlusionSize;
};

// Serves both as the default shown for --modes and as the list in its refusal, so the two follow
// the registry.
std::string ModeNames() {
  std::string names;
  for (const Mode mode : EveryStrategy())
    names += std::string(names.empty() ? "" : ",") + mode->Name;
  return names;
}

// Fills a local list first, so a refused text leaves *modes as it was. Order and repeats are kept:
// "all,all" measures that strategy twice.
bool ReadModes(const std::string& text, std::vector<Mode>* modes) {
  std::vector<Mode> read;
  std::istringstream list(text);
  std::string name;
  while (std::getline(list, name, ',')) {
    const Mode mode = FindVisibilityStrategy(name.c_str());
    if (!mode) return false;
    read.push_back(mode);
  }
  // getline yields no empty last name after a closing comma, so "all," would otherwise pass as
  // "all". An empty text yields no names at all and is refused here too.
  if (read.empty() || text.ends_with(",")) return false;
  *modes = read;
  return true;
}

// default_str sets only what the help prints. The texts stay empty unless the option is given,
// which is why the Apply functions ask app.count before reading one. CLI11 keeps references to
// texts and options, so both must outlive the parse.
void DeclareOptions(CLI::App& app, OptionTexts& texts, BenchOptions& options) {
  app.add_option("--frames", texts.frames, "poses along the path, each rendered once per mode")
      ->type_name("N")
      ->default_str(std::to_string(options.frames));
  app.add_option("--warmup", texts.warmup, "frames per mode before the first pose, not recorded")
      ->type_name("N")
      ->default_str(std::to_string(options.warmup));
  app.add_option("--trees", texts.trees, "trees in the forest")
      ->type_name("N")
      ->default_str(std::to_string(options.trees));
  app.add_option("--modes", texts.modes,
                 "the visibility strategies to measure, in that order: queries (the\n"
                 "program), frustum (CPU sphere test), all (every tree), async (queries\n"
                 "read a frame later), chc (coherent hierarchical culling), software\n"
                 "(bounding meshes rasterised on the CPU)")
      ->type_name("a,b,...")
      ->default_str(ModeNames());
  app.add_option("--simd", texts.simd,
                 "the SIMD target of the software strategy's rasteriser, any of\n" +
                     SimdTargetNames() +
                     " (Highway's names, any case); the better\n"
                     "ones are disabled")
      ->type_name("NAME")
      ->default_str(SimdTargetName(options.simd));
  app.add_option("--path", texts.path,
                 "measure along the poses of that file, one X,Y,Z,YAW,PITCH a line (as\n"
                 "the program's R records them), in place of the scripted path")
      ->type_name("FILE");
  app.add_option("--camera", texts.camera,
                 "measure at that one pose, as --camera starts the program")
      ->type_name("X,Y,Z,YAW,PITCH");
  app.add_option("--csv", options.csvPath, "one row per frame and mode (plot_bench.py reads it)")
      ->type_name("FILE");
  app.add_option("--json", options.jsonPath, "the summary per mode, with what was measured")
      ->type_name("FILE");
  DeclareTreeOptions(app, texts.tree);
  DeclareDetailOptions(app, texts.detail);
  DeclareOcclusionSizeOption(app, texts.occlusionSize);
}

// --path or --camera into options->ownPath, and the frames to measure on it.
std::optional<std::string> ApplyOwnPath(const CLI::App& app, const OptionTexts& texts,
                                        BenchOptions* options) {
  if (app.count("--path") && app.count("--camera"))
    return std::string("--path and --camera go one at a time");
  if (app.count("--camera")) {
    Pose pose{};
    if (!ParseCameraPose(texts.camera, &pose.position, &pose.rotation))
      return OptionValue("--camera", texts.camera) +
             ": not five numbers X,Y,Z,YAW,PITCH separated by commas";
    options->ownPath = {pose};
  }
  if (app.count("--path")) {
    std::string error;
    if (!ReadCameraPath(texts.path, &options->ownPath, &error)) return "--path " + error;
    options->pathFile = texts.path;
  }
  // Neither option was given: the scripted path is used, with the frame count as it stands.
  if (options->ownPath.empty()) return std::nullopt;
  const int poses = int(options->ownPath.size());
  // Never more frames than poses, so that OwnLine in the run doesn't measure a line twice. With
  // 120 poses, the default 300 becomes 120, --frames 50 stays 50 and --frames 500 becomes 120.
  // With --camera the result is 1.
  if (!app.count("--frames") || options->frames > poses) options->frames = poses;
  return std::nullopt;
}

// The reason for the first value refused.
std::optional<std::string> ApplyOptions(const CLI::App& app, const OptionTexts& texts,
                                        BenchOptions* options) {
  // The lowest for --frames is 1 because the run divides by the frame count; no warmup and no
  // trees are both accepted.
  const struct {
    const char* name;
    const std::string& text;
    int lowest;
    int* value;
  } counts[] = {{"--frames", texts.frames, 1, &options->frames},
                {"--warmup", texts.warmup, 0, &options->warmup},
                {"--trees", texts.trees, 0, &options->trees}};
  for (const auto& count : counts) {
    if (app.count(count.name) &&
        !ReadWholeNumber(count.text, count.lowest, LargestCount, count.value))
      return NotAWholeNumber(count.name, count.text, count.lowest, LargestCount);
  }
  if (app.count("--modes") && !ReadModes(texts.modes, &options->modes))
    return OptionValue("--modes", texts.modes) + ": not a list of strategies from " + ModeNames();
  if (app.count("--simd")) {
    const std::optional<int64_t> target = FindSimdTarget(texts.simd);
    if (!target)
      return OptionValue("--simd", texts.simd) + ": not one of the SIMD targets here, " +
             SimdTargetNames();
    options->simd = *target;
  }
  if (std::optional<std::string> refused = ApplyOcclusionSizeOption(app, texts.occlusionSize))
    return refused;
  // Has to follow the counts above, since it compares options->frames with the number of poses.
  if (std::optional<std::string> refused = ApplyOwnPath(app, texts, options)) return refused;
  if (std::optional<std::string> refused = ApplyDetailOptions(app, texts.detail)) return refused;
  // Copied after ApplyDetailOptions, which may refuse the detail options before this is reached.
  options->lod = DetailSettings.On;
  return ApplyTreeOptions(app, texts.tree);
}

}  // namespace

// The entries are addresses within the registry, so two Modes can be compared as pointers, as the
// run does to match records to modes.
std::vector<Mode> EveryStrategy() {
  std::vector<Mode> modes;
  for (int i = 0; i < VisibilityStrategyCount; ++i) modes.push_back(&VisibilityStrategies[i]);
  return modes;
}

std::optional<int> ReadBenchOptions(int argc, const char* const* argv, BenchOptions* options,
                                    FILE* out, FILE* err) {
  CLI::App app(
      "The program's frame measured headless along a scripted camera path, with each\n"
      "visibility strategy in turn. Run from the directory that holds Materials/.",
      "occlusion-bench");
  PrepareOptions(app);
  OptionTexts texts;
  // Reads the defaults for the help out of *options, so it must come before anything is written
  // there.
  DeclareOptions(app, texts, *options);
  app.footer("Plots: tools/bench/plot_bench.py FILE.csv (matplotlib), written beside FILE.csv.");
  // A status here ends the call before any value is checked, so --help beside a bad count still
  // prints the help.
  if (std::optional<int> status = ParseOptions(app, argc, argv, out, err)) return status;
  if (std::optional<std::string> refused = ApplyOptions(app, texts, options))
    return RefuseOptions(app, *refused, err);
  return std::nullopt;
}
