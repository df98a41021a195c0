// xmesh-info: what the .X reader makes of each mesh file on the command
// line, as text (the default) or one line of JSON each, or whether the
// textures its materials name would load. See --help.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hull_file.h"
#include "platform/file_path.h"
#include "reports.h"

namespace {

const char kUsage[] =
    "usage: xmesh-info [--json | --check] FILE.x...\n"
    "       xmesh-info --hull OUT.x FILE.x\n"
    "\n"
    "What the program's .X reader makes of each file.\n"
    "  (no option)  the encoding, the counts, and each subset's material and texture\n"
    "  --json       one line of JSON per file: file, vertices, triangles, materials,\n"
    "               subsets (triangles per subset), textures (as stored, null where\n"
    "               none), normals, texcoords, colors, bounds (min and max x, y, z)\n"
    "  --check      loads every texture the materials name as the program would\n"
    "               (relative to the mesh's folder, backslashes, any letter case)\n"
    "               and prints each one's size and format or why it would fail\n"
    "  --hull OUT.x writes the occluder the program makes for FILE.x given as\n"
    "               --tree without --tree-bounds (the bounding hull of its\n"
    "               vertices, at most 128 triangles) to OUT.x, a .X file for\n"
    "               --tree-bounds\n"
    "  --help       this text\n"
    "\n"
    "Exit status: 0; 1 when a file cannot be read or, with --check, a texture\n"
    "would fail to load, or with --hull, no hull can be made or written; 2 for\n"
    "an unknown option or no file.\n";

enum class Mode { Text, Json, Check, Hull };

int BadCommandLine(const std::string& why) {
  std::fprintf(stderr, "xmesh-info: %s\n%s", why.c_str(), kUsage);
  return 2;
}

// False, with the reader's line on standard error, for a file it refuses. The
// path is taken as the program takes its own: backslashes, any letter case.
bool Report(Mode mode, const std::string& path, const std::string& hullPath) {
  std::vector<uint8_t> bytes;
  std::string error;
  xfile::Mesh mesh;
  if (!ReadWholeFile(HostPath(path), bytes, error) ||
      !xfile::ReadMeshFromMemory(bytes.data(), bytes.size(), path, mesh, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  if (mode == Mode::Hull) {
    if (WriteHullFile(hullPath, path, mesh, error)) return true;
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  if (mode == Mode::Json) PrintJson(path, mesh);
  if (mode == Mode::Text) PrintText(path, bytes, mesh);
  return mode != Mode::Check || CheckTextures(path, mesh);
}

}  // namespace

int main(int argc, char** argv) {
  Mode mode = Mode::Text;
  std::string hullPath;
  std::vector<std::string> files;
  for (int a = 1; a < argc; ++a) {
    const std::string argument = argv[a];
    if (argument == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    const bool isMode = argument == "--json" || argument == "--check" || argument == "--hull";
    if (isMode && mode != Mode::Text)
      return BadCommandLine("--json, --check and --hull go one at a time");
    if (argument == "--hull") {
      if (a + 1 >= argc) return BadCommandLine("--hull needs the file to write");
      mode = Mode::Hull;
      hullPath = argv[++a];
    } else if (argument == "--json")
      mode = Mode::Json;
    else if (argument == "--check")
      mode = Mode::Check;
    else if (argument.size() > 1 && argument[0] == '-')
      return BadCommandLine("unknown option " + argument);
    else
      files.push_back(argument);
  }
  if (files.empty()) return BadCommandLine("no file");
  if (mode == Mode::Hull && files.size() != 1) return BadCommandLine("--hull takes one mesh file");
  int status = 0;
  for (const std::string& path : files)
    if (!Report(mode, path, hullPath)) status = 1;
  return status;
}
