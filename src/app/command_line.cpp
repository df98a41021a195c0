#include "app/command_line.h"

#include <charconv>
#include <string>
#include <string_view>

#include "app/live_keys.h"
#include "app/tree_options.h"
#include "occlusion/visibility_strategy.h"
#include "render/frame.h"
#include "scene/scene.h"

namespace {

constexpr const char* ProgramName = "occlusion-culling";
constexpr const char* ProgramVersion = "1.1";
constexpr int BadUsage = 2;

std::string StrategyNames() {
  std::string names;
  for (int i = 0; i < VisibilityStrategyCount; ++i)
    names += std::string(i ? ", " : "") + VisibilityStrategies[i].Name;
  return names;
}

void PrintUsage(FILE* out) {
  std::fprintf(out,
               "Usage: %s [options]\n"
               "Draws a forest culled by occlusion queries, reading Materials/ from the working\n"
               "directory; M writes the occlusion buffer to buffer.bmp there.\n"
               "\n"
               "Options:\n"
               "  --seed N         place the trees with seed N (0 to 4294967295), not the clock\n"
               "  --trees N        the number of trees, 0 to %d (default %d)\n"
               "  --strategy NAME  start with that visibility strategy (default %s):\n"
               "                   %s\n"
               "%s"
               "  --help           print this and exit\n"
               "  --version        print the version and exit\n"
               "\n"
               "Keys:\n",
               ProgramName, MaxTrees, TreeCount, VisibilityStrategies[0].Name,
               StrategyNames().c_str(), TreeOptionsUsage);
  std::string_view keys = KeyHelpText;
  while (!keys.empty()) {
    const size_t end = keys.find('\n');
    std::fprintf(out, "  %.*s\n", static_cast<int>(end), keys.data());
    keys.remove_prefix(end + 1);
  }
}

// The line goes through the failure text, which keeps control characters
// of the arguments from reaching the terminal.
int BadArgument(FILE* err, const std::string& why) {
  SetFailureText(why);
  std::fprintf(err, "%s: %s\n", ProgramName, FailureText().c_str());
  return BadUsage;
}

template <typename Number>
bool ReadNumber(std::string_view text, Number low, Number high, Number* value) {
  Number read{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  if (error != std::errc() || end != text.data() + text.size() || read < low || read > high)
    return false;
  *value = read;
  return true;
}

// One option with its value; the exit status when it ends the program.
std::optional<int> ApplyOption(std::string_view name, std::string_view value,
                               TreeOptionsSeen* seen, FILE* err) {
  const std::string quoted = "\"" + std::string(value) + "\"";
  if (name == "--seed") {
    if (!ReadNumber<uint32_t>(value, 0, UINT32_MAX, &ForestSettings.Seed))
      return BadArgument(err, "--seed " + quoted + ": not a whole number from 0 to 4294967295");
    ForestSettings.SeedChosen = true;
  } else if (name == "--trees") {
    if (!ReadNumber(value, 0, MaxTrees, &ForestSettings.Trees))
      return BadArgument(
          err, "--trees " + quoted + ": not a whole number from 0 to " + std::to_string(MaxTrees));
  } else if (IsTreeOption(name)) {
    if (std::optional<std::string> why = ReadTreeOption(name, value, seen))
      return BadArgument(err, *why);
  } else {
    const VisibilityStrategyRecord* strategy = FindVisibilityStrategy(std::string(value).c_str());
    if (!strategy)
      return BadArgument(err,
                         "--strategy " + quoted + ": no such strategy (" + StrategyNames() + ")");
    VisibilityStep = strategy->Step;
  }
  return std::nullopt;
}

bool TakesValue(std::string_view name) {
  return name == "--seed" || name == "--trees" || name == "--strategy" || IsTreeOption(name);
}

}  // namespace

std::optional<int> ReadCommandLine(int argc, const char* const* argv, FILE* out, FILE* err) {
  TreeOptionsSeen seen;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    if (equals == std::string_view::npos && argument == "--help") {
      PrintUsage(out);
      return 0;
    }
    if (equals == std::string_view::npos && argument == "--version") {
      std::fprintf(out, "%s %s\n", ProgramName, ProgramVersion);
      return 0;
    }
    if (!TakesValue(name)) {
      const char* what = argument.starts_with("-") ? "unknown option" : "unexpected argument";
      return BadArgument(
          err, std::string(what) + " \"" + std::string(argument) + "\" (--help lists the options)");
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      return BadArgument(err, std::string(name) + " needs a value");
    }
    if (std::optional<int> status = ApplyOption(name, value, &seen, err)) return status;
  }
  FinishTreeOptions(seen);
  return std::nullopt;
}
