// How the program, occlusion-bench and xmesh-info read their command lines,
// with CLI11: "--name value" and "--name=value", a later option overriding
// an earlier one, --help (every option with its default) and --version, and
// an error as one line that ends "(see --help)", status 2. CLI11 is
// header-only and touches no platform, so system code may include it.
#pragma once

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// The version the three programs print.
constexpr const char* ProgramVersion = "1.1";

// Status of a command line that is refused.
constexpr int BadUsage = 2;

// Sets up app for the rules above: --help and --version (printing
// "<name> <version>"), no short options, the last of a repeated option kept,
// defaults shown in the help.
void PrepareOptions(CLI::App& app);

// Parses argv into app's options. Empty when the program is to go on;
// otherwise its exit status: 0 after --help or --version (written to out),
// BadUsage after a refused command line (one line on err).
std::optional<int> ParseOptions(CLI::App& app, int argc, const char* const* argv, FILE* out,
                                FILE* err);

// Writes "<name>: <why> (see --help)" on err as one line, control
// characters shown as \xNN, and returns BadUsage.
int RefuseOptions(const CLI::App& app, const std::string& why, FILE* err);

// The value as the options quote it in a message: "--trees \"x\"".
std::string OptionValue(std::string_view option, std::string_view value);

// A whole number in decimal, nothing before or after it, from low to high.
template <typename Number>
bool ReadWholeNumber(std::string_view text, Number low, Number high, Number* value) {
  Number read{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  if (error != std::errc() || end != text.data() + text.size() || read < low || read > high)
    return false;
  *value = read;
  return true;
}

// A finite decimal number, nothing before or after it, from low to high.
bool ReadNumberIn(std::string_view text, float low, float high, float* value);

// "WxH", each side a whole number from 1 to largest.
bool ReadSize(std::string_view text, int largest, int* width, int* height);

// "--trees \"x\": not a whole number from 0 to 100000".
std::string NotAWholeNumber(std::string_view option, std::string_view value, long long low,
                            long long high);
