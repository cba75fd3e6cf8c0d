// SPDX-License-Identifier: GPL-3.0-or-later
// The sizes that the photo size rule gives: the reduction of a large photo
// (shorter side 1024, aspect kept, rounded to the nearest pixel with halves
// up) and the upper limit of large photos with its message.
#include "sketch/photo_size_rule.h"

#include <gtest/gtest.h>

namespace {

TEST(ReducedPhotoSize, ShorterSideBecomes1024AndTheAspectStays) {
    const struct {
        int32_t w, h, wantW, wantH;
    } cases[] = {
        {1030, 1040, 1024, 1034},                              // 1033.94
        {4000, 3000, 1365, 1024},                              // 1365.33
        {3000, 4000, 1024, 1365}, {2049, 2048, 1025, 1024},    // 1024.5: a half goes up
        {6143, 2048, 3072, 1024},                              // 3071.5
        {1025, 1025, 1024, 1024}, {65535, 1025, 65471, 1024},  // 65471.06
        {1024, 5000, 1024, 5000},                              // one side within the rule: kept
        {5000, 1024, 5000, 1024}, {300, 200, 300, 200},
    };
    for (const auto& c : cases) {
        const sketch::PhotoSize size = sketch::ReducedPhotoSize(c.w, c.h);
        EXPECT_EQ(size.width, c.wantW) << c.w << " x " << c.h;
        EXPECT_EQ(size.height, c.wantH) << c.w << " x " << c.h;
    }
}

TEST(LargePhotoRefusal, UpTo100MegapixelsIsTaken) {
    EXPECT_EQ(sketch::LargePhotoRefusal(10000, 10000), "");
    EXPECT_EQ(sketch::LargePhotoRefusal(65535, 1525), "");
    EXPECT_EQ(sketch::LargePhotoRefusal(10001, 10000),
              "photo of 10001 x 10000 pixels exceeds the limit of 100 megapixels");
    EXPECT_EQ(sketch::LargePhotoRefusal(65535, 65535),
              "photo of 65535 x 65535 pixels exceeds the limit of 100 megapixels");
}

}  // namespace
