// A working directory of the test process's own that sees the repository's
// Materials/, as the program's working directory does.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#ifndef OCC_SOURCE_DIR
#error "OCC_SOURCE_DIR must name the repository"
#endif

// Makes <temporary folder>/<prefix><process id> afresh, with Materials/
// linked into it; returns it.
inline std::filesystem::path MakeScratchFolder(const std::string& prefix) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / (prefix + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::create_directory_symlink(fs::path(OCC_SOURCE_DIR) / "Materials", folder / "Materials");
  return folder;
}

// MakeScratchFolder, then the folder becomes the working directory.
inline std::filesystem::path EnterScratchFolder(const std::string& prefix) {
  const std::filesystem::path folder = MakeScratchFolder(prefix);
  std::filesystem::current_path(folder);
  return folder;
}

// Goes back to `start` and removes the folder, Materials/ only as a link.
inline void LeaveScratchFolder(const std::filesystem::path& folder,
                               const std::filesystem::path& start) {
  std::filesystem::current_path(start);
  std::filesystem::remove_all(folder);
}
