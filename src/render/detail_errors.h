// The levels of a model measured against the model itself: each coarser mesh
// and the impostor rendered through the device beside the model's own mesh,
// from several directions and at several sizes, drawn as the frame draws
// them, so that a level's error says how much it changes the picture.
#pragma once

#include "gfx/d3dx9.h"
#include "scene/detail_levels.h"

// The pictures' sides in texels; each frames the sphere round the model's
// middle that holds it.
constexpr UINT DetailMeasureSides[] = {256, 64, 16};

// Outside any scene, with the device's states as the frame draws the trees:
// each level's error raised to the largest, over the pictures, of texel *
// sqrt(texels whose colour differs from the model's picture): the side, in
// the model's units, of a square as large as the level's disagreement. A
// level whose error projects to E pixels thus changes about E * E pixels of
// its object. The directions are four round the vertical axis, each halfway
// between two of the impostor's views (where its picture is least like the
// model), at elevations 0, 0.6 and 1.2 radians. The impostor's atlas is made
// for it. Where the device refuses the pictures, every coarser level's error
// is infinite (never chosen). The model is Measured after.
void MeasureDetailErrors(ModelDetail& detail);
