// The extent of the tree mesh, read once from its .X file: the sphere the
// frustum stand-in tests and the reach the camera path keeps clear of.
#pragma once

#include <string>

#include "gfx/d3dx9.h"

struct TreeShapeRecord {
  D3DXVECTOR3 centre;  // of the bounding box, in the mesh's own coordinates
  float radius;        // of the sphere round centre holding every vertex
  float reach;         // largest distance of a vertex from the mesh's vertical axis
  float top;           // highest vertex, in the mesh's own coordinates
};
extern TreeShapeRecord TreeShape;

// Reads the positions of the .X file at path (the system's backslash form).
// False with a reason when the file cannot be read or holds no vertex.
bool LoadTreeShape(const std::string& path, std::string* error);
