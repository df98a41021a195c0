#pragma once

#include "mesh.h"

#include <string>

// Writes the model's mesh file and its textures into `directory`. Returns
// false with a message naming the file and the reason on failure.
bool SaveModel(const std::string& directory, const Model& model, std::string& error);
