#pragma once

#include "mesh.h"

#include <string>
#include <vector>

// The sample town: a house with a gabled roof, a flat-roofed block and a
// wall, each lit by the sun in its vertex colours, and the scene file that
// lines the streets of a grid of blocks with them among the trees, with a
// camera path down two of its streets.
Model BuildHouse();
Model BuildBlock();
Model BuildWall();

struct TextFile {
  std::string fileName;
  std::string text;
};
TextFile BuildTownScene();
TextFile BuildTownPath();
