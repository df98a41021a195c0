// What was measured: the program's version and commit, and how it was built.
#pragma once

#include <string>

struct BuildInfo {
  std::string version;    // the programs' --version
  std::string commit;     // at build time; "unknown" where git was not to be had
  std::string buildType;  // CMAKE_BUILD_TYPE
  std::string compiler;   // id and version
};

BuildInfo DescribeBuild();

// The time now, UTC, as ISO 8601 to the second: "2026-12-21T20:05:00Z".
std::string UtcNow();
