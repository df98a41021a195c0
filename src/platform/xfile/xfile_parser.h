// The parser of a .X body's standard templates, driven by their known layouts, over a token Source:
// what it keeps of the file is every Mesh with its data and every Frame with its transform and
// children, for the mesh builder (xfile_mesh_builder.h) to merge. Not part of the library's
// interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xfile/xfile_internal.h"
#include "platform/xfile/xfile_mesh.h"

namespace xfile {
namespace detail {

// Frames nested deeper are rejected rather than risking the stack (the parser and the builder
// recurse).
constexpr int MaxFrameDepth = 64;

// One Mesh object as the file gives it, every index checked against its array.
struct MeshData {
  uint32_t nVertices = 0;
  std::vector<float> positions;     // 3 per vertex
  std::vector<uint32_t> faceStart;  // nFaces + 1 offsets into corners
  std::vector<uint32_t> corners;    // vertex index of every face corner
  bool hasNormals = false;
  std::vector<float> normals;  // 3 per normal
  // Normal index of every face corner (same layout as corners).
  std::vector<uint32_t> normalCorners;
  bool normalsSeen = false;
  bool hasUV = false;
  std::vector<float> uvs;  // 2 per vertex
  bool hasColors = false;
  std::vector<uint32_t> colors;  // per vertex
  bool hasMaterialList = false;
  std::vector<uint32_t> faceMaterial;  // per face (already expanded)
  std::vector<Material> materials;     // not empty when hasMaterialList
  bool hasDirectTexture = false;
  std::string directTexture;  // TextureFilename directly under the Mesh
};

// A child of a Frame or of the top level: an index into ParsedFile's frames or meshes.
struct Node {
  enum Kind { Frame, Mesh } kind;
  size_t index;
};

struct FrameData {
  bool hasMatrix = false;
  double matrix[16];  // the first FrameTransformMatrix (row vectors, non-finite elements read as 0)
  std::vector<Node> children;
};

struct ParsedFile {
  std::vector<MeshData> meshes;
  std::vector<bool> meshReferenced;  // per mesh: a Frame instances it by name
  std::vector<FrameData> frames;
  std::vector<Node> top;  // the top-level Frames and Meshes in file order
};

// The material of a mesh without a material list and of a list's missing entries: white, no
// texture.
Material DefaultMaterial();

// Non-finite values (1.#QNAN0, 1.#INF00) become 0 where they would poison UVs and colours; a
// non-finite vertex position is refused.
float Finite(double v);

// Reads every object of the body to its end. Templates, unknown objects and top-level references
// are skipped; a fault throws ParseError as `source` words it.
ParsedFile ParseObjects(Source& source);

}  // namespace detail
}  // namespace xfile
