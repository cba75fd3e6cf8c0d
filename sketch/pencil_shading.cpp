// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/pencil_shading.h"

#include <algorithm>
#include <array>
#include <vector>

#include "imaging/base/grey_level.h"
#include "sketch/grey_plane.h"
#include "sketch/pencil_texture.h"
#include "sketch/pencil_tone.h"
#include "sketch/pencil_tone_levels.h"

namespace sketch {
namespace {

// The rendered texture at a few target tones (the build's tone levels); a
// tone between two levels mixes them.
struct ToneTable {
    const uint8_t* levels = kBuiltPencilToneLevels;
    std::array<uint8_t, 256> lower{};         // the level at or below each tone
    std::array<uint16_t, 256> upperWeight{};  // of the level above, in 1/256

    ToneTable() {
        for (size_t j = 0; j < 256; ++j) {
            const size_t scaled = j * kPencilToneLevels * 256 / 255;  // in 1/256 of a level
            lower[j] = static_cast<uint8_t>(std::min<size_t>(scaled / 256, kPencilToneLevels));
            upperWeight[j] =
                lower[j] == kPencilToneLevels ? 0 : static_cast<uint16_t>(scaled % 256);
        }
    }

    uint32_t At(uint8_t j, size_t texel) const {
        const uint8_t* level = levels + size_t(lower[j]) * kPencilTileTexels + texel;
        const uint32_t f = upperWeight[j];
        const uint32_t lo = level[0];
        const uint32_t hi = f ? level[kPencilTileTexels] : lo;
        return (lo * (256 - f) + hi * f + 128) >> 8;
    }
};

// Photo levels from here up are white paper where the photo is smooth: its
// grey varies by at most kSmoothRange within the 3 x 3 block around a pixel.
constexpr int kPaperLevel = 230;
constexpr int kSmoothRange = 12;

const ToneTable& SharedToneTable() {
    static const ToneTable table;
    return table;
}

// The grey level of a blue, green, red pixel; a grey photo's own level when
// b = g = r.
inline uint8_t Luma(const uint8_t* p) {
    return pix::GreyOfBgr(p);
}

// Luma, taken straight from a grey pixel (the pencil drawing's photo and the
// drawing itself are grey): its luma is its level.
inline uint8_t GreyLevel(const uint8_t* p) {
    return p[0] == p[1] && p[1] == p[2] ? p[1] : Luma(p);
}

// The grey levels of a row of pixels; true when all its pixels are grey.
bool GreyRow(const uint8_t* in, size_t columns, uint8_t* out) {
    if (GreyPlane(in, columns, out)) return true;
    for (size_t c = 0; c < columns; ++c, in += 3) out[c] = GreyLevel(in);
    return false;
}

// How far the photo's own level is stretched toward black: the level below
// which its darkest 1 % lies, but no more than the range up to the level
// above which its brightest 1 % lies, so that a photo of few tones keeps
// them apart rather than turning dark, and at most kMaxDarkest, which bounds
// the stretch.
constexpr int kMaxDarkest = 128;
int StretchLevel(const GreyHistogram& histogram) {
    uint64_t pixels = 0;
    for (uint64_t n : histogram) pixels += n;
    int darkest = 0, brightest = 255;
    for (uint64_t below = 0; darkest < 255; ++darkest)
        if ((below += histogram[size_t(darkest)]) * 100 > pixels) break;
    for (uint64_t above = 0; brightest > 0; --brightest)
        if ((above += histogram[size_t(brightest)]) * 100 > pixels) break;
    return std::clamp(std::min(darkest, brightest - darkest), 0, kMaxDarkest);
}

}  // namespace

void ShadingPass(const DibRows& photo, const DibRows& view, int32_t width, int32_t height) {
    const int32_t w = std::min({width, photo.width, view.width});
    const int32_t h = std::min({height, photo.height, view.height});
    if (w <= 0 || h <= 0) return;
    const ToneTable& table = SharedToneTable();

    const auto columns = static_cast<size_t>(w);
    std::vector<uint8_t> levels(columns);
    // Four counts per level, added up at the end: a flat area then does not
    // wait on one counter.
    std::array<GreyHistogram, 4> counts{};
    for (int32_t r = 0; r < h; ++r) {
        GreyRow(photo.Row(r), columns, levels.data());
        size_t c = 0;
        for (; c + 4 <= columns; c += 4)
            for (size_t k = 0; k < 4; ++k) ++counts[k][levels[c + k]];
        for (; c < columns; ++c) ++counts[0][levels[c]];
    }
    GreyHistogram histogram{};
    for (size_t v = 0; v < 256; ++v)
        histogram[v] = counts[0][v] + counts[1][v] + counts[2][v] + counts[3][v];
    // Half way from the photo's own level to the pencil model: the model alone
    // would lift the dark half of a half-dark photo to a light grey, the photo
    // alone would miss the model's wide white paper. Light levels are paper.
    // The photo's own level is first stretched toward black (see
    // StretchLevel), so that a photo without deep shadows still gets some
    // dense graphite; white stays white and the stretch is linear, keeping the
    // order and the proportions of its tones.
    const std::array<uint8_t, 256> model = PencilToneMap(histogram);
    const int darkest = StretchLevel(histogram);
    std::array<uint8_t, 256> tone{};
    for (size_t v = 0; v < 256; ++v) {
        const int span = 255 - darkest;
        const int own = std::max(0, 255 - ((255 - int(v)) * 255 + span / 2) / span);
        tone[v] = v >= kPaperLevel ? 255 : static_cast<uint8_t>((model[v] + own + 1) / 2);
    }
    // How far a smooth area is lifted to white paper, in 1/16: fully from
    // kPaperLevel up, fading out over the 16 levels below.
    std::array<uint8_t, 256> lift{};
    for (size_t v = 0; v < 256; ++v)
        lift[v] = static_cast<uint8_t>(std::clamp<int>(int(v) - (kPaperLevel - 16) + 1, 0, 16));

    // Grey levels of three photo rows, the middle one being drawn, with one
    // repeated column at either end: enough to tell a smooth pixel. lo and hi
    // hold the smallest and largest of the three rows in each column.
    std::array<std::vector<uint8_t>, 3> grey;
    std::array<bool, 3> greyPhoto{};  // whether each of those rows is all grey
    std::vector<uint8_t> lo(columns + 2), hi(columns + 2), drawn(columns);
    auto greyRow = [&](int32_t r, size_t k) {
        std::vector<uint8_t>& out = grey[k];
        out.resize(columns + 2);
        greyPhoto[k] = GreyRow(photo.Row(std::clamp(r, 0, h - 1)), columns, out.data() + 1);
        out[0] = out[1];
        out[columns + 1] = out[columns];
    };
    greyRow(-1, 0);
    greyRow(0, 1);
    for (int32_t r = 0; r < h; ++r) {
        greyRow(r + 1, 2);
        {
            const uint8_t *g0 = grey[0].data(), *g1 = grey[1].data(), *g2 = grey[2].data();
            for (size_t k = 0; k < columns + 2; ++k) {
                lo[k] = std::min({g0[k], g1[k], g2[k]});
                hi[k] = std::max({g0[k], g1[k], g2[k]});
            }
        }
        const uint8_t* in = photo.Row(r);
        const uint8_t* mid = grey[1].data() + 1;
        uint8_t* v = view.Row(r);
        const size_t tileRow = size_t(r & (kPencilTextureSide - 1)) * kPencilTextureSide;
        // The drawn level `y` of column c under the tone of the photo there:
        // the texture at that tone multiplied in, and a smooth light area
        // lifted toward paper white.
        auto shade = [&](size_t c, int y) {
            const int g = mid[c];
            const uint8_t j = tone[size_t(g)];
            if (j != 255) {
                const uint32_t t = table.At(j, tileRow + (c & (kPencilTextureSide - 1)));
                y = static_cast<int>((uint32_t(y) * t + 127) / 255);
            }
            if (lift[size_t(g)]) {
                const int low = std::min({lo[c], lo[c + 1], lo[c + 2]});
                const int high = std::max({hi[c], hi[c + 1], hi[c + 2]});
                if (high - low <= kSmoothRange) y += ((255 - y) * lift[size_t(g)] + 8) / 16;
            }
            return y;
        };
        // A grey photo row over a grey drawing row (the pencil drawing) has no
        // colour to carry: the drawn levels go straight into a plane.
        if (greyPhoto[1] && GreyPlane(v, columns, drawn.data())) {
            for (size_t c = 0; c < columns; ++c) {
                drawn[c] = static_cast<uint8_t>(shade(c, drawn[c]));
            }
            SpreadPlane(drawn.data(), v, columns);
            std::swap(grey[0], grey[1]), std::swap(greyPhoto[0], greyPhoto[1]);
            std::swap(grey[1], grey[2]), std::swap(greyPhoto[1], greyPhoto[2]);
            continue;
        }
        for (size_t c = 0; c < columns; ++c, v += 3) {
            const uint8_t* p = in + 3 * c;
            const int g = mid[c];
            const int y = shade(c, GreyLevel(v));  // from the drawing's own level
            // The photo's colour around the drawn level: its channels' offsets
            // from its grey, shrunk together where they would leave 0..255.
            int o0 = p[0] - g, o1 = p[1] - g, o2 = p[2] - g;
            const int up = std::max({o0, o1, o2, 0}), down = std::min({o0, o1, o2, 0});
            if (y + up > 255 || y + down < 0) {
                int num = 255 - y, den = up;
                if (y + down < 0 && (y + up <= 255 || y * den < -down * num)) num = y, den = -down;
                o0 = o0 * num / den, o1 = o1 * num / den, o2 = o2 * num / den;
            }
            v[0] = static_cast<uint8_t>(y + o0);
            v[1] = static_cast<uint8_t>(y + o1);
            v[2] = static_cast<uint8_t>(y + o2);
        }
        std::swap(grey[0], grey[1]), std::swap(greyPhoto[0], greyPhoto[1]);
        std::swap(grey[1], grey[2]), std::swap(greyPhoto[1], greyPhoto[2]);
    }
}

}  // namespace sketch
