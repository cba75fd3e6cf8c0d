// SPDX-License-Identifier: GPL-3.0-or-later
// Resolution units: the one conversion between dots per inch, which bitmaps
// carry, and dots per metre, which BMP headers, DIBs and PNG files store.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pix {
constexpr double kMetersPerInch = 0.0254;

// Dots per metre for `dpi`: dpi / 0.0254 + 0.5 cut toward zero, held to what a
// signed 32-bit field can store. Computed in integers as (dpi x 10000 + 127) /
// 254, which is exact and never falls on a half.
constexpr int32_t DotsPerMeter(int32_t dpi) {
    const int64_t rounded = (int64_t{dpi} * 10000 + 127) / 254;
    return static_cast<int32_t>(std::clamp<int64_t>(rounded, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Dots per inch for `dotsPerMeter`: dotsPerMeter x 0.0254 + 0.5, cut toward
// zero, as the decoders have always stored it.
constexpr int32_t DotsPerInch(int64_t dotsPerMeter) {
    return static_cast<int32_t>(static_cast<double>(dotsPerMeter) * kMetersPerInch + 0.5);
}

static_assert(DotsPerMeter(72) == 2835 && DotsPerMeter(96) == 3780 && DotsPerMeter(300) == 11811);
static_assert(DotsPerInch(2835) == 72 && DotsPerInch(3780) == 96 && DotsPerInch(11811) == 300);
}  // namespace pix
