// xmesh-info: what the .X reader makes of each mesh file on the command
// line, as text (the default) or one line of JSON each, or whether the
// textures its materials name would load. See --help.
#include <cstdio>
#include <string>
#include <vector>

#include "app/option_parser.h"
#include "platform/file_path.h"
#include "reports.h"

namespace {

enum class Mode { Text, Json, Check };

// False, with the reader's line on standard error (and, with --json, in the
// file's line), for a file it refuses. The path is taken as the program
// takes its own: backslashes, any letter case.
bool Report(Mode mode, const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  xfile::Mesh mesh;
  if (!ReadWholeFile(HostPath(path), bytes, error) ||
      !xfile::ReadMeshFromMemory(bytes.data(), bytes.size(), path, mesh, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    if (mode == Mode::Json) PrintJsonError(path, error);
    return false;
  }
  if (mode == Mode::Json) PrintJson(path, mesh);
  if (mode == Mode::Text) PrintText(path, bytes, mesh);
  return mode != Mode::Check || CheckTextures(path, mesh);
}

void DeclareOptions(CLI::App& app, bool* json, bool* check, std::vector<std::string>* files) {
  app.add_flag("--json", *json,
               "one line of JSON per file: file, vertices, triangles, materials,\n"
               "subsets (triangles per subset), textures (as stored, null where\n"
               "none), normals, texcoords, colors, bounds (min and max x, y, z);\n"
               "for a file that cannot be read, file and error")
      ->disable_flag_override();
  app.add_flag("--check", *check,
               "loads every texture the materials name as the program would\n"
               "(relative to the mesh's folder, backslashes, any letter case)\n"
               "and prints each one's size and format or why it would fail")
      ->disable_flag_override();
  app.add_option("files", *files,
                 "the meshes; without --json or --check: the encoding, the counts,\n"
                 "and each subset's material and texture")
      ->type_name("FILE.x");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app("What the program's .X reader makes of each file.", "xmesh-info");
  PrepareOptions(app);
  bool json = false, check = false;
  std::vector<std::string> files;
  DeclareOptions(app, &json, &check, &files);
  app.footer(
      "Exit status: 0; 1 when a file cannot be read or, with --check, a texture\n"
      "would fail to load; 2 for a refused command line or no file.");
  if (const std::optional<int> status = ParseOptions(app, argc, argv, stdout, stderr))
    return *status;
  if (json && check) return RefuseOptions(app, "--json and --check go one at a time", stderr);
  if (files.empty()) return RefuseOptions(app, "no file", stderr);
  const Mode mode = json ? Mode::Json : check ? Mode::Check : Mode::Text;
  int status = 0;
  for (const std::string& path : files)
    if (!Report(mode, path)) status = 1;
  return status;
}
