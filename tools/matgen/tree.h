#pragma once

#include "mesh.h"

// The conifer drawn for every visible tree: a bark trunk and stacked foliage
// cones, each a closed solid, with light and occlusion baked into the vertex
// colours.
Model BuildTree();

// The low-detail occluder drawn for every tree in the occlusion pass: one
// piece inside each of the tree's solids, filling them closely so that it
// covers nearly all of the tree's silhouette from any side.
Model BuildTreeBounding();

Image BuildBarkTexture();
Image BuildFoliageTexture();
