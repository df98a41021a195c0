#include "app/option_parser.h"

#include <cmath>

#include "gfx/result.h"

namespace {

// CLI11 words a missing value as "--seed: 1 required N missing" and a value
// given to a flag as "help was given a disallowed flag override"; these are
// said the way the programs have always said them.
std::string MismatchText(const std::string& what) {
  const size_t colon = what.find(": ");
  if (what.ends_with(" missing") && colon != std::string::npos)
    return what.substr(0, colon) + " needs a value";
  const size_t given = what.find(" was given a disallowed flag override");
  if (given != std::string::npos) return "--" + what.substr(0, given) + " takes no value";
  return what;
}

// An argument CLI11 found no place for: the first one left over.
std::string ExtraText(const CLI::App& app, const std::string& what) {
  const std::vector<std::string> left = app.remaining();
  if (left.empty()) return what;
  const std::string& argument = left.front();
  const char* kind = argument.starts_with("-") ? "unknown option" : "unexpected argument";
  return std::string(kind) + " \"" + argument + "\"";
}

}  // namespace

void PrepareOptions(CLI::App& app) {
  app.set_help_flag("--help", "print this and exit")->disable_flag_override();
  app.set_version_flag("--version", app.get_name() + " " + ProgramVersion,
                       "print the version and exit")
      ->disable_flag_override();
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

std::optional<int> ParseOptions(CLI::App& app, int argc, const char* const* argv, FILE* out,
                                FILE* err) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), out);
    return 0;
  } catch (const CLI::CallForVersion& version) {
    std::fprintf(out, "%s\n", version.what());
    return 0;
  } catch (const CLI::ExtrasError& extra) {
    return RefuseOptions(app, ExtraText(app, extra.what()), err);
  } catch (const CLI::ArgumentMismatch& mismatch) {
    return RefuseOptions(app, MismatchText(mismatch.what()), err);
  } catch (const CLI::ParseError& other) {
    return RefuseOptions(app, other.what(), err);
  }
  return std::nullopt;
}

// The line goes through the failure text, which keeps control characters
// of the arguments from reaching the terminal.
int RefuseOptions(const CLI::App& app, const std::string& why, FILE* err) {
  SetFailureText(why);
  std::fprintf(err, "%s: %s (see --help)\n", app.get_name().c_str(), FailureText().c_str());
  return BadUsage;
}

std::string OptionValue(std::string_view option, std::string_view value) {
  return std::string(option) + " \"" + std::string(value) + "\"";
}

bool ReadSize(std::string_view text, int largest, int* width, int* height) {
  const size_t cross = text.find('x');
  if (cross == std::string_view::npos) return false;
  int readWidth = 0, readHeight = 0;
  if (!ReadWholeNumber(text.substr(0, cross), 1, largest, &readWidth) ||
      !ReadWholeNumber(text.substr(cross + 1), 1, largest, &readHeight))
    return false;
  *width = readWidth;
  *height = readHeight;
  return true;
}

std::string NotAWholeNumber(std::string_view option, std::string_view value, long long low,
                            long long high) {
  return OptionValue(option, value) + ": not a whole number from " + std::to_string(low) + " to " +
         std::to_string(high);
}

bool ReadNumberIn(std::string_view text, float low, float high, float* value) {
  float read = 0.0f;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(read) ||
      read < low || read > high)
    return false;
  *value = read;
  return true;
}
