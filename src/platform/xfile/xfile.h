// Reader for DirectX .X mesh files: text, binary (32- or 64-bit floats), tzip and bzip.
// Self-contained (zlib only); the D3DXLoadMeshFromXA stand-in builds its mesh from the result.
//
// What one file gives: every Mesh object of the file (top level, inside Frames, or referenced from
// Frames) transformed by its frame hierarchy and merged into one Mesh; polygons triangulated as
// fans; one subset per material in material-list order (materials of several meshes concatenated in
// traversal order).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/xfile/xfile_mesh.h"

namespace xfile {

// Reads a whole .X file (text, binary with 32- or 64-bit floats, tzip, bzip). On failure returns
// false and sets error to one line: "<name>: line N: expected X" (text) or "<name>: byte offset N:
// ..." (binary/compressed body), or "<name>: cannot open: <strerror>" etc. `name` is the path as
// the caller wants it shown. (ReadMesh shows `path` as the name.) Byte offsets count from the start
// of the file; for bzip they count in the equivalent uncompressed file (the 16-byte header followed
// by the decompressed body).
bool ReadMesh(const std::string& path, Mesh& out, std::string& error);
bool ReadMeshFromMemory(const uint8_t* data, size_t size, const std::string& name, Mesh& out,
                        std::string& error);

}  // namespace xfile
