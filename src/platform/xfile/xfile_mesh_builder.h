// The build of the one mesh a .X file gives: every parsed Mesh under its Frames' transforms, merged
// in traversal order as xfile.h describes. Each step of a mesh's emission is a function of its
// inputs, so that it can be checked alone. Not part of the library's interface.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xfile/xfile_mesh.h"
#include "platform/xfile/xfile_parser.h"

namespace xfile {
namespace detail {

// Throws ParseError "<name>: no mesh" for a file without one, "<name>: frames nested too deep" past
// MaxFrameDepth, and "<name>: the mesh would have ..." past MaxVertices or MaxTriangles (counted
// over every placement before anything is built).
Mesh BuildMesh(const ParsedFile& file, const std::string& name);

// A transform of row vectors (p' = p m), elements row by row.
struct Matrix {
  double m[16];
  static Matrix Identity();
  // this * b: this applied first, then b.
  Matrix operator*(const Matrix& b) const;
  bool IsIdentity() const;
};

// How a world transform moves normals. With row vectors, n' = n (M^-1)^T, where (M^-1)^T is the
// cofactor matrix of M's upper 3x3 over its determinant; the cofactors are kept with the
// determinant's sign only (normals are renormalised), so that a mirroring transform keeps them
// outward. Under the identity, normals are taken as the file gives them.
struct NormalTransform {
  bool identity;
  double cofactor[9];  // row by row: n'_j = sum over i of n_i cofactor[i * 3 + j]
};
NormalTransform NormalTransformOf(const Matrix& world);

// The file normal `n` (3 floats) under `t`, made unit length; zero where that length is zero, NaN
// or infinite.
std::array<float, 3> TransformNormal(const NormalTransform& t, const float* n);

// The mesh's materials: its material list, or the white default without one. A TextureFilename
// directly under the mesh goes to the first of them where that has no texture of its own.
std::vector<Material> MeshMaterials(const MeshData& md);

// One vertex per file vertex, in file order: the position under `world` (non-finite results read as
// 0), the position's texture coordinates and colour (0 and 0xFFFFFFFF without them), normal zero.
std::vector<Vertex> PlaceVertices(const MeshData& md, const Matrix& world);

// Splitting by normal (the rule at Vertex in xfile_mesh.h): the merged vertex of every face corner
// of `md`. On entry `vertices` ends with the mesh's placed vertices, the first at `base`; each
// position takes the first normal its polygons' corners give it in face order, and each further
// normal value (the file's values, -0 equal to +0) appends a copy of the vertex with that normal.
// Corners of faces of fewer than three corners (points and lines) give no normal and map to their
// position's vertex. Throws ParseError naming `name` when the copies take the vertices past
// MaxVertices.
std::vector<uint32_t> CornerVertices(const MeshData& md, const NormalTransform& t, size_t base,
                                     std::vector<Vertex>& vertices, const std::string& name);

// Fan triangulation: each face of corners (v0, v1, v2, ..., vn-1), as `cornerVertices` maps them,
// is appended as (v0, v1, v2), (v0, v2, v3), ... to the triangle list of its material,
// `materialOffset` plus the face's index in the mesh's material list; faces of fewer than three
// corners draw nothing.
void AppendFans(const MeshData& md, const std::vector<uint32_t>& cornerVertices,
                uint32_t materialOffset, std::vector<std::vector<uint32_t>>& triangleLists);

}  // namespace detail
}  // namespace xfile
