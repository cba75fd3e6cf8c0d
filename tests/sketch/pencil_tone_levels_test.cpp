// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/pencil_tone_levels.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The levels compiled into the program are the ones the texture gives here, on
// the machine that runs them: a stale or foreign table would shade differently.
TEST(PencilToneLevels, BuiltLevelsAreTheTexturesOwn) {
    const std::vector<uint8_t> made = sketch::MakePencilToneLevels(sketch::MakePencilTexture());
    ASSERT_EQ(made.size(), sketch::kPencilToneLevelBytes);
    EXPECT_EQ(std::memcmp(made.data(), sketch::kBuiltPencilToneLevels, made.size()), 0);
    // The lightest level is the paper itself, the darkest nearly all graphite.
    const uint8_t* white =
        sketch::kBuiltPencilToneLevels + sketch::kPencilToneLevels * sketch::kPencilTileTexels;
    uint64_t light = 0, dark = 0;
    for (size_t i = 0; i < sketch::kPencilTileTexels; ++i)
        light += white[i], dark += sketch::kBuiltPencilToneLevels[i];
    EXPECT_EQ(light, 255 * sketch::kPencilTileTexels);
    EXPECT_LT(dark, 16 * sketch::kPencilTileTexels);
}

}  // namespace
