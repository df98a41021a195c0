// What the .X reader makes of a file: one merged mesh of vertices, triangles grouped by material,
// and the materials (xfile.h says how a file's meshes come together).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace xfile {

// The most vertices, and the most triangles, one file's mesh may have, its frames' placements of
// its meshes counted together: 2^24 each, what 24-bit vertex indices reach (Direct3D 9's
// MaxVertexIndex on much of its hardware). Held as the reader builds it and again as the device's
// mesh, a mesh at the limit takes about 1.5 GB; a file past it is refused with one line before its
// mesh is built.
constexpr uint32_t MaxVertices = 1u << 24;
constexpr uint32_t MaxTriangles = 1u << 24;

struct Material {    // as the file gives it; the file has no ambient colour
  float diffuse[4];  // faceColor r,g,b,a
  float power;
  float specular[3];
  float emissive[3];
  // As written in TextureFilename (\\ read as one backslash), empty when none.
  std::string textureFilename;
};

// Vertex splitting rule: an output vertex is a (position index, normal value) pair. Texture
// coordinates and vertex colours are stored per position in this format (MeshTextureCoords and
// MeshVertexColors are indexed by the position index), so they never differ within one position and
// never split a vertex; only MeshNormals, which has its own per-face index lists, can give one
// position several normals. Normals are compared by value (not by index), so files that repeat
// equal normals per corner do not split needlessly. Order: output vertex p (p < nVertices) is file
// vertex p with the first normal met for it in face order, so the common exported case keeps the
// file's vertices, count and order exactly (unreferenced vertices included); each further distinct
// normal of a position adds a vertex at the end, in order of first occurrence (faces in file order,
// corners in order). Deterministic for a given file.
struct Vertex {
  float position[3];
  float normal[3];  // zero when the mesh has no normals
  float uv[2];      // zero when none
  // D3DCOLOR 0xAARRGGBB; 0xFFFFFFFF when the mesh has no colours or the vertex has no entry.
  uint32_t color;
};
// A run of indices: the triangles of one material.
struct Subset {
  uint32_t firstIndex;
  uint32_t indexCount;
};
struct Mesh {
  // Each flag is set when any mesh of the file carries that data; vertices of meshes without it get
  // the defaults.
  bool hasNormals = false, hasTextureCoords = false, hasColors = false;
  std::vector<Vertex> vertices;
  // Triangle list, grouped by subset in material order, file order inside a subset.
  std::vector<uint32_t> indices;
  // Exactly one per material, in material-list order (may be empty subsets).
  std::vector<Subset> subsets;
  // At least one: a mesh without material list gets one white default (diffuse 1,1,1,1,
  // power 0, specular/emissive 0, no texture).
  std::vector<Material> materials;
};

}  // namespace xfile
