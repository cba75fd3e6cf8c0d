// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/base/resolution_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "imaging/base/pix_bitmap.h"
#include "imaging/base/status_codes.h"
#include "imaging/engine/codecs/bmp_writer.h"
#include "imaging/engine/codecs/png_writer.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(DotsPerMeter, RoundsToNearestAndHoldsToThirtyTwoBits) {
    struct Case {
        int32_t dpi;
        int32_t dotsPerMeter;
    };
    for (const Case c :
         {Case{0, 0}, Case{1, 39}, Case{72, 2835}, Case{96, 3780}, Case{300, 11811},
          Case{600, 23622}, Case{-1, -38}, Case{-96, -3779}, Case{54'546'084, 2'147'483'622},
          Case{60'000'000, kMax}, Case{kMax, kMax}, Case{kMin, kMin}})
        EXPECT_EQ(pix::DotsPerMeter(c.dpi), c.dotsPerMeter) << c.dpi << " dpi";
}

TEST(DotsPerInch, RoundsAsTheDecodersStore) {
    struct Case {
        int64_t dotsPerMeter;
        int32_t dpi;
    };
    for (const Case c : {Case{0, 0}, Case{2834, 72}, Case{2835, 72}, Case{3780, 96},
                         Case{11811, 300}, Case{-3780, -95}, Case{4'294'967'295, 109'092'169}})
        EXPECT_EQ(pix::DotsPerInch(c.dotsPerMeter), c.dpi) << c.dotsPerMeter << " dots/m";
}

PixBitmap Grey2x2(int32_t dpi) {
    PixBitmap b;
    EXPECT_EQ(P_InitBitmap(&b, sizeof b, 2, 2, 24), pix::kSuccess);
    EXPECT_EQ(P_AllocateBitmap(&b, sizeof b), pix::kSuccess);
    std::fill_n(b.Data, size_t(b.BytesPerLine) * 2, uint8_t{128});
    b.XResolution = dpi;
    b.YResolution = dpi;
    return b;
}

// A resolution beyond what the header's field holds is written as its largest
// value, not wrapped around.
TEST(DotsPerMeter, BmpHeaderOfAHugeResolutionIsTheLargestValue) {
    PixBitmap b = Grey2x2(100'000'000);
    std::vector<uint8_t> bmp;
    ASSERT_EQ(pix::EncodeBmp(b, &bmp), pix::kSuccess);
    ASSERT_GE(bmp.size(), 14u + 40u);
    int32_t x = 0, y = 0;
    std::memcpy(&x, bmp.data() + 14 + 24, 4);
    std::memcpy(&y, bmp.data() + 14 + 28, 4);
    EXPECT_EQ(x, kMax);
    EXPECT_EQ(y, kMax);
    P_FreeBitmap(&b);
}

// PNG stores resolutions unsigned: a negative one is written as 0 (unknown).
TEST(DotsPerMeter, PngOfANegativeResolutionStoresZero) {
    pix::PngEncoding throughLibpng;
    throughLibpng.libdeflate = false;
    for (const pix::PngEncoding& encoding : {pix::kFastPng, throughLibpng}) {
        PixBitmap b = Grey2x2(-96);
        std::vector<uint8_t> png;
        ASSERT_EQ(pix::EncodePng(b, &png, encoding), pix::kSuccess);
        const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
        const size_t at = bytes.find("pHYs");
        ASSERT_NE(at, std::string_view::npos);
        ASSERT_LE(at + 4 + 9, png.size());
        EXPECT_EQ(std::vector<uint8_t>(png.begin() + long(at) + 4, png.begin() + long(at) + 13),
                  std::vector<uint8_t>({0, 0, 0, 0, 0, 0, 0, 0, 1}));
        P_FreeBitmap(&b);
    }
}

}  // namespace
