// SPDX-License-Identifier: GPL-3.0-or-later
// Pencil strokes: the lines of a grey picture drawn as straight strokes along
// their edges, from the gradient sorted into eight directions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sketch/dib_rows.h"
#include "sketch/sketch_pass.h"

namespace sketch {

// Number of stroke directions, evenly spread over half a turn from the
// horizontal.
constexpr int kStrokeDirections = 8;

// How many pixels a stroke reaches either side of its centre, in the picture
// the strokes are computed on: one eightieth of the shorter side, at least 2.
int StrokeReach(int32_t width, int32_t height);

// How many photo pixels one pixel of that picture covers in each direction:
// 1 below 512 pixels on the shorter side, from there the photo is reduced so
// that its shorter side stays under 1024 or so, which keeps large photos fast
// and their strokes as wide, relative to the photo, as those of small ones.
int StrokeScale(int32_t width, int32_t height);

// The stroke layer of the width x height grey picture `grey` (rows of
// `stride` bytes): width x height bytes in the same row order, 255 paper and
// darker where strokes run. The gradient magnitude of each pixel goes to the
// one direction whose line through the pixel collects the most gradient; each
// direction's share is then drawn as lines of that direction, the lines summed
// and the sum turned into darkness. The mean gradient along a stroke must
// exceed `threshold` (0 to 255; 255 leaves no stroke) before it shows. Integer
// arithmetic throughout: the same picture gives the same bytes on every run,
// on one thread or two. An empty picture gives an empty layer.
std::vector<uint8_t> PencilStrokes(const uint8_t* grey, ptrdiff_t stride, int32_t width,
                                   int32_t height, int threshold = kEdgeThreshold);

// Replaces the width x height picture of `rows` (clamped to its size) by its
// stroke layer, grey in all three channels; the grey level read is the luma
// of blue, green and red. Row padding is untouched.
void StrokePass(const DibRows& rows, int32_t width, int32_t height, int threshold = kEdgeThreshold);

}  // namespace sketch
