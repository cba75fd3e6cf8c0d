// SPDX-License-Identifier: GPL-3.0-or-later
// Grey rows of 24-bit pixels (all three channels equal) as planes of one byte
// per pixel and back, for the passes that work such rows a byte per pixel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sketch {

// Fills plane[0..w) with the levels of the w pixels of `row` and returns true,
// or returns false, with `plane` partly written, when a pixel is not grey.
bool GreyPlane(const uint8_t* row, size_t w, uint8_t* plane);

// Writes each level plane[c] into all three bytes of pixel c of `row`.
void SpreadPlane(const uint8_t* plane, uint8_t* row, size_t w);

}  // namespace sketch
