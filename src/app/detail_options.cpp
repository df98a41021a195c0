/*
 * Binds the two options to texts, then moves them into DetailSettings once parsing has succeeded,
 * checking the error limit before it writes the switch.
 */
#include "app/detail_options.h"

#include "render/detail_choice.h"

void DeclareDetailOptions(CLI::App& app, DetailOptionTexts& texts) {
  app.add_flag("--lod", texts.on,
               "levels of detail and impostors for the trees drawn (off by default; O)")
      ->disable_flag_override();
  app.add_option("--lod-error", texts.error,
                 "the most pixels a level's error may span on screen, 0.01 to 1000")
      ->type_name("PIXELS")
      ->capture_default_str();
}

std::optional<std::string> ApplyDetailOptions(const CLI::App& app, const DetailOptionTexts& texts) {
  // Without --lod-error, MaxPixels keeps its value. "0.001" and "nan" are both refused, and the
  // early return leaves On unchanged too.
  if (app.count("--lod-error") &&
      !ReadNumberIn(texts.error, MinDetailError, MaxDetailError, &DetailSettings.MaxPixels))
    return OptionValue("--lod-error", texts.error) + ": not a number from 0.01 to 1000";
  DetailSettings.On = texts.on;
  return std::nullopt;
}
