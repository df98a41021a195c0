// Our addition to the D3DX mesh operations: a coarser copy of a mesh for
// drawing far away, with how far its surface strays from the original.
#pragma once

#include "gfx/d3dx9.h"

// A mesh with the same vertices, vertex format and subsets as `mesh`, each
// subset's triangles simplified towards `share` (0 to 1) of their number.
// A subset whose triangles form one connected surface keeps its shape and
// borders (edge collapses); one made of many separate small pieces, as cards
// of foliage are, is simplified by merging nearby vertices regardless of
// connection, which is the only way to remove whole cards. *error is the
// largest distance, in the mesh's own units, by which a simplified subset
// strays from its original surface. D3DERR_INVALIDCALL without a mesh, an
// output or a share in 0 to 1.
HRESULT CreateSimplifiedMesh(IDirect3DDevice9* device, ID3DXMesh* mesh, float share,
                             ID3DXMesh** simplified, float* error);
