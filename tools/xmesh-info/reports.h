// What xmesh-info prints about one mesh the reader has read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/xfile/xfile.h"

// The encoding, the counts and each subset's material and texture, on
// several lines.
void PrintText(const std::string& path, const std::vector<uint8_t>& bytes, const xfile::Mesh& mesh);

// One line of JSON: file, vertices, triangles, materials, subsets (triangles
// per subset), textures (names as stored, null where none), normals,
// texcoords, colors, bounds (min and max x, y, z).
void PrintJson(const std::string& path, const xfile::Mesh& mesh);
// The line of a file the reader refused: file and error, so that a reader of
// the lines loses no file.
void PrintJsonError(const std::string& path, const std::string& error);

// "1 subset", "2 subsets".
std::string Counted(size_t count, const char* one, const char* many);

// Loads every texture the materials name, as the program does (relative to
// the mesh's folder, backslashes and letter case as on Windows), and prints
// each one's size and format or why it would fail. False when any fails.
bool CheckTextures(const std::string& path, const xfile::Mesh& mesh);
