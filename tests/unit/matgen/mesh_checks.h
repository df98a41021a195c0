#pragma once

#include "mesh.h"

#include <array>
#include <cstdint>
#include <vector>

// Geometry checks on generated meshes. Vertices at the same position count as
// one (seams and caps repeat positions with other texture coordinates).

// Faces split into triangles as the loader fans them.
std::vector<std::array<uint32_t, 3>> Triangles(const Mesh& mesh);

// The connected pieces of the mesh, as lists of triangles.
std::vector<std::vector<std::array<uint32_t, 3>>> Pieces(const Mesh& mesh);

// Every edge of the piece is used once in each direction: the piece is closed
// and consistently wound.
bool IsClosed(const Mesh& mesh, const std::vector<std::array<uint32_t, 3>>& piece);

// Volume enclosed by the piece, positive when its faces wind clockwise seen
// from outside (their front faces outwards).
double SignedVolume(const Mesh& mesh, const std::vector<std::array<uint32_t, 3>>& piece);

// Largest distance of a point outside any face plane of the piece, for a
// closed outward-facing piece: <= 0 means the point lies inside its convex
// hull's planes.
double PlaneExcess(const Mesh& mesh, const std::vector<std::array<uint32_t, 3>>& piece, Vec3 point);

// Clockwise-front normal of a triangle (not normalised).
Vec3 FrontNormal(const Mesh& mesh, const std::array<uint32_t, 3>& triangle);
