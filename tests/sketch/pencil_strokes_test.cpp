// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/pencil_strokes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dib_fixture.h"

using sketch::PencilStrokes;

namespace {

struct Grey {
    int32_t w, h;
    std::vector<uint8_t> px;
    Grey(int32_t width, int32_t height, uint8_t v)
        : w(width), h(height), px(size_t(width) * size_t(height), v) {}
    uint8_t& at(int32_t x, int32_t y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    std::vector<uint8_t> Strokes(int threshold = sketch::kEdgeThreshold) const {
        return PencilStrokes(px.data(), w, w, h, threshold);
    }
};

uint8_t At(const std::vector<uint8_t>& s, int32_t w, int32_t x, int32_t y) {
    return s[size_t(y) * size_t(w) + size_t(x)];
}

TEST(PencilStrokes, FlatPicturesHaveNoStrokes) {
    for (const uint8_t level : {0, 90, 255}) {
        const Grey flat(37, 23, level);
        EXPECT_EQ(flat.Strokes(), std::vector<uint8_t>(37 * 23, 255)) << int(level);
    }
}

// A vertical step from 200 to 40 between columns 9 and 10 of a 20 x 12
// picture: the gradient lies in column 9 only, every pixel of it collects most
// along the vertical, and the vertical line sums of that column draw it full
// black to the picture's top and bottom; the rest stays paper.
TEST(PencilStrokes, StraightEdgeGivesOneStrokeAlongIt) {
    Grey g(20, 12, 200);
    for (int32_t y = 0; y < g.h; ++y)
        for (int32_t x = 10; x < g.w; ++x) g.at(x, y) = 40;
    const std::vector<uint8_t> s = g.Strokes();
    ASSERT_EQ(s.size(), 20u * 12u);
    for (int32_t y = 0; y < g.h; ++y)
        for (int32_t x = 0; x < g.w; ++x)
            EXPECT_EQ(At(s, g.w, x, y), x == 9 ? 0 : 255) << x << "," << y;
    // A fainter step of 60: mean gradient 60 along the stroke, 14 taken off,
    // 46 of the 96 of full black: 255 - 122 = 133.
    for (int32_t y = 0; y < g.h; ++y)
        for (int32_t x = 10; x < g.w; ++x) g.at(x, y) = 140;
    const std::vector<uint8_t> faint = g.Strokes();
    for (int32_t y = 0; y < g.h; ++y) EXPECT_EQ(At(faint, g.w, 9, y), 133) << y;
}

// A short horizontal bar: its stroke runs on past both ends along the bar,
// while the same distance above or below the bar's end stays paper.
TEST(PencilStrokes, StrokesFollowTheEdgeDirection) {
    Grey g(80, 60, 230);
    for (int32_t x = 30; x < 50; ++x) g.at(x, 30) = 20;
    const std::vector<uint8_t> s = g.Strokes();
    // Reach 2 on this picture: strokes run two pixels past the bar's ends.
    EXPECT_LT(At(s, g.w, 29, 30), 200);
    EXPECT_LT(At(s, g.w, 28, 30), 255);
    EXPECT_LT(At(s, g.w, 50, 30), 200);
    EXPECT_EQ(At(s, g.w, 30, 27), 255);
    EXPECT_EQ(At(s, g.w, 30, 33), 255);
    EXPECT_EQ(At(s, g.w, 26, 30), 255);
    // A diagonal edge: strokes along the diagonal, paper across it.
    Grey d(80, 80, 230);
    for (int32_t y = 0; y < 80; ++y)
        for (int32_t x = 0; x < 80; ++x)
            if (x > y) d.at(x, y) = 30;
    const std::vector<uint8_t> ds = d.Strokes();
    for (int32_t k = 5; k < 75; ++k) {
        EXPECT_LT(At(ds, 80, k, k), 128) << k;
        EXPECT_EQ(At(ds, 80, k - 4, k + 4), 255) << k;
        EXPECT_EQ(At(ds, 80, k + 4, k - 4), 255) << k;
    }
}

TEST(PencilStrokes, ThresholdSetsHowFaintAStrokeShows) {
    Grey g(40, 40, 100);
    for (int32_t y = 0; y < g.h; ++y)
        for (int32_t x = 20; x < g.w; ++x) g.at(x, y) = 130;  // a step of 30
    EXPECT_LT(At(g.Strokes(14), 40, 19, 20), At(g.Strokes(25), 40, 19, 20));
    EXPECT_LT(At(g.Strokes(25), 40, 19, 20), 255);
    EXPECT_EQ(g.Strokes(30), std::vector<uint8_t>(40 * 40, 255));
    EXPECT_EQ(g.Strokes(255), std::vector<uint8_t>(40 * 40, 255));
}

// A photo-like picture, large enough to be reduced and to be split between
// threads: the same bytes every time, and a row stride past the width is
// honoured.
TEST(PencilStrokes, LargePicturesAreDeterministic) {
    const int32_t w = 1800, h = 1400, stride = 1804;
    std::vector<uint8_t> px(size_t(stride) * h, 7);
    uint32_t seed = 1;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int ring =
                int(std::sqrt(double((x - 900) * (x - 900) + (y - 700) * (y - 700)))) / 80 % 2;
            px[size_t(y) * stride + size_t(x)] = uint8_t(60 + 120 * ring + (seed >> 28));
        }
    const std::vector<uint8_t> a = PencilStrokes(px.data(), stride, w, h);
    ASSERT_EQ(a.size(), size_t(w) * h);
    EXPECT_EQ(PencilStrokes(px.data(), stride, w, h), a);
    size_t dark = 0, paper = 0;
    for (const uint8_t v : a) dark += v < 128, paper += v == 255;
    EXPECT_GT(dark, a.size() / 100);
    EXPECT_GT(paper, a.size() / 2);
}

TEST(PencilStrokes, TinyAndEmptyPictures) {
    const uint8_t one[2] = {10, 250};
    EXPECT_EQ(PencilStrokes(one, 1, 1, 1), std::vector<uint8_t>{255});
    const std::vector<uint8_t> two = PencilStrokes(one, 2, 2, 1);
    EXPECT_EQ(two.size(), 2u);
    EXPECT_LT(two[0], 255);
    EXPECT_EQ(PencilStrokes(one, 1, 1, 2).size(), 2u);
    EXPECT_TRUE(PencilStrokes(one, 1, 0, 1).empty());
    EXPECT_TRUE(PencilStrokes(one, 1, 1, -3).empty());
}

// The pass on DIB rows draws the layer grey into all three channels and
// leaves the row padding alone.
TEST(StrokePass, WritesTheLayerIntoAllChannels) {
    sketch_test::TestDib dib = sketch_test::MakeDib(21, 9);
    dib.fillGrey(200);
    for (int32_t r = 0; r < 9; ++r)
        for (int32_t c = 11; c < 21; ++c) dib.setGrey(r, c, 40);
    Grey g(21, 9, 200);
    for (int32_t y = 0; y < 9; ++y)
        for (int32_t x = 11; x < 21; ++x) g.at(x, y) = 40;
    const std::vector<uint8_t> expected = g.Strokes();
    const auto rows = sketch::PackedDibRows(dib.block(), dib.size);
    ASSERT_TRUE(rows);
    sketch::StrokePass(*rows, 21, 9);
    for (int32_t r = 0; r < 9; ++r)
        for (int32_t c = 0; c < 21; ++c)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(dib.at(r, c, k), At(expected, 21, c, r)) << r << "," << c;
    EXPECT_TRUE(dib.paddingAndGuardIntact());
}

}  // namespace
