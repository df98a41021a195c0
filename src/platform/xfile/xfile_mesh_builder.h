// The build of the one mesh a .X file gives: every parsed Mesh under its Frames' transforms, merged in
// traversal order as xfile.h describes. Not part of the library's interface.
#pragma once

#include <string>

#include "platform/xfile/xfile.h"
#include "platform/xfile/xfile_parser.h"

namespace xfile::detail {

// Throws ParseError "<name>: no mesh" for a file without one, "<name>: frames nested too deep" past
// kMaxFrameDepth, and "<name>: mesh too large" past 2^32 - 1 vertices or indices.
Mesh BuildMesh(const ParsedFile& file, const std::string& name);

}  // namespace xfile::detail
