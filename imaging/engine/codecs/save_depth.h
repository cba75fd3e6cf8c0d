// SPDX-License-Identifier: GPL-3.0-or-later
// Brings a bitmap to the depth a file is saved at: palette pictures to 24 bits
// or to grey, 24-bit pictures to grey.
#pragma once

#include <cstdint>

#include "imaging/base/pix_bitmap.h"

namespace pix {

// Whether an 8-bit bitmap's palette is the grey ramp (entry i is grey i).
bool HasGreyRamp(const PixBitmap& bitmap);

// Fills `out` (empty on entry, owned by the caller afterwards) with `source` at
// `bits` per pixel: 8 -> 24 through the palette; 24 -> 8 or a palette
// picture -> 8 with `grey` as grey by luma (0.299 R + 0.587 G + 0.114 B,
// rounded) and a grey-ramp palette. -1 when memory is short, -27 for a depth
// other than 8 or 24.
int32_t ConvertForSave(const PixBitmap& source, int32_t bits, bool grey, PixBitmap* out);

// The check both the BMP and the PNG writer make before they write: sets `*bits`
// to the bitmap's own depth when it is 0. -2 for a bitmap without pixels; -27
// unless the bitmap holds 8 or 24 bits and `*bits` is 24 for a 24-bit one or 1,
// 4 or 8 for an 8-bit one; 1 otherwise.
int32_t CheckWriteDepth(const PixBitmap& bitmap, int32_t* bits);

}  // namespace pix
