/*
 * Gathers the build's identity from constants fixed at compile time, and formats the current time
 * as UTC text.
 */
#include "build_info.h"

#include <ctime>

#include "app/option_parser.h"
#include "build_commit.h"

BuildInfo DescribeBuild() { return {ProgramVersion, OCC_COMMIT, OCC_BUILD_TYPE, OCC_COMPILER}; }

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}
