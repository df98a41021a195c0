// --occlusion-size WxH, declared alike by the program and the benchmark: the
// size of the occlusion target and of the software strategy's buffer, into
// OcclusionSize before start-up.
#pragma once

#include <optional>
#include <string>

#include "app/option_parser.h"

void DeclareOcclusionSizeOption(CLI::App& app, std::string& text);

// Puts a size given into OcclusionSize; the reason when it is refused.
std::optional<std::string> ApplyOcclusionSizeOption(const CLI::App& app, const std::string& text);
