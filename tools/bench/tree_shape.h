// The extent of the tree mesh, read once from its .X file: the reach and the
// height the camera path keeps clear of.
#pragma once

#include <string>

#include "gfx/d3dx9.h"

struct TreeShapeRecord {
  float reach;  // largest distance of a vertex from the mesh's vertical axis
  float top;    // highest vertex, in the mesh's own coordinates
};
extern TreeShapeRecord TreeShape;

// Reads the positions of the .X file at path (the system's backslash form),
// multiplied by scale. False with a reason when the file cannot be read or
// holds no vertex.
bool LoadTreeShape(const std::string& path, float scale, std::string* error);
