// Working directories of the test process's own, which see the repository's
// Materials/ as the program's working directory does, or start empty; and
// every change of the working directory a test makes, so that none runs in
// the repository, where a file the program writes would land in the tree.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#ifndef OCC_SOURCE_DIR
#error "OCC_SOURCE_DIR must name the repository"
#endif

// What a scratch folder holds when it is made.
enum class ScratchMaterials { Linked, None };

// Makes <temporary folder>/<prefix><process id> afresh, with Materials/
// linked into it unless `materials` says None; returns it.
inline std::filesystem::path MakeScratchFolder(
    const std::string& prefix, ScratchMaterials materials = ScratchMaterials::Linked) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / (prefix + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  if (materials == ScratchMaterials::Linked)
    fs::create_directory_symlink(fs::path(OCC_SOURCE_DIR) / "Materials", folder / "Materials");
  return folder;
}

// MakeScratchFolder, then the folder becomes the working directory.
inline std::filesystem::path EnterScratchFolder(
    const std::string& prefix, ScratchMaterials materials = ScratchMaterials::Linked) {
  const std::filesystem::path folder = MakeScratchFolder(prefix, materials);
  std::filesystem::current_path(folder);
  return folder;
}

// Goes back to `start` and removes the folder, Materials/ only as a link.
inline void LeaveScratchFolder(const std::filesystem::path& folder,
                               const std::filesystem::path& start) {
  std::filesystem::current_path(start);
  std::filesystem::remove_all(folder);
}

// For a scope: `folder` is the working directory from construction, and the
// one before it again from destruction.
class WorkingFolder {
 public:
  explicit WorkingFolder(const std::filesystem::path& folder)
      : start_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~WorkingFolder() { std::filesystem::current_path(start_); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

 private:
  std::filesystem::path start_;
};
