// The levels of detail's options, declared alike by the program and the
// benchmark: --lod turns them on, --lod-error PIXELS sets how many pixels a
// level's error may span (DetailSettings).
#pragma once

#include <optional>
#include <string>

#include "app/option_parser.h"

struct DetailOptionTexts {
  bool on = false;
  std::string error = "1";
};

void DeclareDetailOptions(CLI::App& app, DetailOptionTexts& texts);
// Puts what was given into DetailSettings; the reason when --lod-error is
// refused. --lod-error alone sets the limit and leaves the levels off.
std::optional<std::string> ApplyDetailOptions(const CLI::App& app, const DetailOptionTexts& texts);

// The limits --lod-error takes.
constexpr float MinDetailError = 0.01f;
constexpr float MaxDetailError = 1000.0f;
