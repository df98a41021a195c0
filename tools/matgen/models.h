#pragma once

#include "mesh.h"

#include <vector>

// Every model the program loads from Materials/, in its load order.
std::vector<Model> BuildAllModels();
