/*
 * Offers the occlusion buffer's size as an option and stores it in OcclusionSize only when it was
 * given and both sides are in range.
 */
#include "app/occlusion_size_option.h"

#include "occlusion/occlusion.h"

void DeclareOcclusionSizeOption(CLI::App& app, std::string& text) {
  app.add_option("--occlusion-size", text,
                 "the occlusion buffer's size, W by H pixels (1 to " +
                     std::to_string(LargestOcclusionSide) + " each)")
      ->type_name("WxH")
      ->default_str(std::to_string(OcclusionWidth) + "x" + std::to_string(OcclusionHeight));
}

std::optional<std::string> ApplyOcclusionSizeOption(const CLI::App& app, const std::string& text) {
  if (!app.count("--occlusion-size")) return std::nullopt;
  int width = 0, height = 0;
  if (!ReadSize(text, int(LargestOcclusionSide), &width, &height))
    return OptionValue("--occlusion-size", text) + ": not WxH, each from 1 to " +
           std::to_string(LargestOcclusionSide);
  OcclusionSize = {UINT(width), UINT(height)};
  return std::nullopt;
}
