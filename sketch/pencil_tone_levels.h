// SPDX-License-Identifier: GPL-3.0-or-later
// The pencil texture rendered at the tone levels that shading mixes: made by a
// tool at build time and compiled into the program, so that no process pays
// for making them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sketch/pencil_texture.h"

namespace sketch {

// Levels 0 to kPencilToneLevels, level k rendering the tone 255 k / kPencilToneLevels.
constexpr int kPencilToneLevels = 16;
constexpr size_t kPencilTileTexels = size_t{kPencilTextureSide} * kPencilTextureSide;
constexpr size_t kPencilToneLevelBytes = (kPencilToneLevels + 1) * kPencilTileTexels;

// The levels of `texture`, level k's texels (rows of kPencilTextureSide) from
// byte k x kPencilTileTexels on; kPencilToneLevelBytes in all.
std::vector<uint8_t> MakePencilToneLevels(const PencilTexture& texture);

// The levels of MakePencilTexture()'s tile as the build made them:
// kPencilToneLevelBytes.
extern const uint8_t* const kBuiltPencilToneLevels;

}  // namespace sketch
