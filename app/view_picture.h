// SPDX-License-Identifier: GPL-3.0-or-later
// The right view's picture as the undo history stores it, taken from an
// engine bitmap.
#pragma once

#include "app/undo_history.h"
#include "imaging/base/pix_bitmap.h"

// `b`'s pixels, geometry and palette, shown or hidden as `visible` says; no
// bitmap when `b` is null or holds no pixels.
ViewPicture PictureOfBitmap(const PixBitmap* b, bool visible);
