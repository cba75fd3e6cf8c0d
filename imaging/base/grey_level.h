// SPDX-License-Identifier: GPL-3.0-or-later
// The grey level of a colour: the one rule that the drawing's desaturate, the
// saturation change, grey loading and grey saving all share.
#pragma once

#include <cstdint>

namespace pix {
// Luma with weights 0.299, 0.587 and 0.114 in thousandths, rounded to nearest:
// (299 R + 587 G + 114 B + 500) / 1000. A grey colour keeps its level.
constexpr uint8_t GreyLevel(uint32_t red, uint32_t green, uint32_t blue) {
    return static_cast<uint8_t>((299u * red + 587u * green + 114u * blue + 500u) / 1000u);
}

// The same for a pixel stored blue, green, red.
constexpr uint8_t GreyOfBgr(const uint8_t* bgr) {
    return GreyLevel(bgr[2], bgr[1], bgr[0]);
}

static_assert(GreyLevel(255, 255, 255) == 255 && GreyLevel(0, 0, 0) == 0);
static_assert(GreyLevel(255, 0, 0) == 76 && GreyLevel(0, 255, 0) == 150 &&
              GreyLevel(0, 0, 255) == 29);
}  // namespace pix
