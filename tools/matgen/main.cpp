// matgen <output-dir>: writes the program's run-time data (the four .x files
// and the textures they name) and the sample town (its .x files, scene and
// camera path). The output is the same, byte for byte, on
// every run.
#include "models.h"
#include "save_model.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: matgen <output-dir>\n");
    return 2;
  }
  std::string directory = argv[1];
  std::error_code code;
  std::filesystem::create_directories(directory, code);
  if (code) {
    std::fprintf(stderr, "matgen: %s: cannot create the directory (%s)\n", directory.c_str(),
                 code.message().c_str());
    return 1;
  }
  std::string error;
  for (const Model& model : BuildAllModels()) {
    if (!SaveModel(directory, model, error)) {
      std::fprintf(stderr, "matgen: %s\n", error.c_str());
      return 1;
    }
  }
  for (const TextFile& file : BuildAllTextFiles()) {
    if (!SaveText(directory, file, error)) {
      std::fprintf(stderr, "matgen: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
