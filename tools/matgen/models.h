#pragma once

#include "mesh.h"
#include "town.h"

#include <vector>

// Every model the program loads from Materials/, in its load order, then
// the sample town's.
std::vector<Model> BuildAllModels();
// The text files beside them: the town's scene and camera path.
std::vector<TextFile> BuildAllTextFiles();
