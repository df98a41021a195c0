#pragma once

#include "mesh.h"

#include <cstdint>
#include <vector>

// The whole .x file for the mesh: shared materials first at the top level,
// then the mesh with its texture coordinates, vertex colours and material list.
std::vector<uint8_t> EncodeMesh(const Mesh& mesh, XEncoding encoding);
