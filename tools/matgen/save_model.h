#pragma once

#include "mesh.h"
#include "town.h"

#include <string>

// Writes the model's mesh file and its textures into `directory`. Returns
// false with a message naming the file and the reason on failure.
bool SaveModel(const std::string& directory, const Model& model, std::string& error);

// Writes a text file into `directory`, with the same failure.
bool SaveText(const std::string& directory, const TextFile& file, std::string& error);
