// xmesh-info --hull: the occluder the program makes for a tree given without
// one, written as a .X file the program reads.
#pragma once

#include <string>

#include "platform/xfile/xfile.h"

// The bounding hull of the mesh's vertices (as the program makes it, at most
// BoundingHullTriangles triangles) as a text .X file at outPath, written
// through a temporary file beside it so that a failure leaves any old file
// as it was. False with one line in error, naming `name` (the mesh's file)
// or outPath.
bool WriteHullFile(const std::string& outPath, const std::string& name, const xfile::Mesh& mesh,
                   std::string& error);
