// The impostor measured against its model: both rendered through the device
// from several directions and at several sizes, drawn as the frame draws
// them, so that the impostor's error says how much it changes the picture.
#pragma once

#include "gfx/d3dx9.h"
#include "occlusion/culling_view.h"
#include "scene/detail_levels.h"

// The pictures' sides in texels; each frames the sphere round the model's
// middle that holds it.
constexpr UINT DetailMeasureSides[] = {256, 64, 16};

// Outside any scene, with the device's states as the frame draws the trees:
// raises the impostor's error to the largest, over the pictures, of texel *
// sqrt(texels unlike the model's picture, UnlikeAt): the side, in the
// model's units, of a square as large as the impostor's disagreement. An
// impostor whose error projects to E pixels thus changes about E * E pixels
// of its object. The coarser meshes keep their geometric error: they have
// one, and the impostor, a picture, has none. The directions are four round
// the vertical axis, each halfway between two of the impostor's views (where
// its picture is least like the model), at elevations 0, 0.6 and 1.2
// radians. The impostor's atlas is made for it. Where the device refuses the
// pictures, the impostor's error is infinite (never chosen). The model is
// Measured after, and the caller's view's transforms (the camera's) are back
// on the device.
void MeasureImpostorError(ModelDetail& detail, const CullingView& caller);
