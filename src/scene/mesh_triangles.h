// A loaded mesh's triangles (or only its positions) as the CPU reads them through its vertex and
// index buffers.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/d3dx9.h"

// Fills positions (one per vertex) and indices (three a triangle). False when
// a buffer will not lock or an index lies past the last vertex, which would
// have the reader look outside the positions.
bool ReadMeshTriangles(ID3DXMesh* mesh, std::vector<D3DXVECTOR3>* positions,
                       std::vector<uint32_t>* indices);
// The positions alone; false when the vertex buffer will not lock.
bool ReadMeshPositions(ID3DXMesh* mesh, std::vector<D3DXVECTOR3>* positions);
