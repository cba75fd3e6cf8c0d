// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/pencil_tone_levels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sketch {
namespace {

// Rendered tone by target tone J and texture brightness h: the texture raised
// to the power b(J) at which its mean is J. Solving for the exponent rather
// than scaling keeps the strokes: a darker tone darkens the graphite more than
// the paper between it.
double MeanRendered(const std::array<uint64_t, 256>& histogram, uint64_t count, double exponent) {
    double sum = 0;
    for (size_t h = 1; h < 256; ++h)
        if (histogram[h]) sum += double(histogram[h]) * std::pow(double(h) / 255.0, exponent);
    return sum / double(count);
}

// Each level is evened out once more: raising the tile to a power brings out
// its lightest texels more in some places than in others, so each level's
// darkness is divided by its local mean and scaled to the level's own.
constexpr double kLevelSigma = 2.0;

}  // namespace

std::vector<uint8_t> MakePencilToneLevels(const PencilTexture& texture) {
    std::array<uint64_t, 256> histogram{};
    for (uint8_t h : texture.tone) ++histogram[h];
    const uint64_t count = texture.tone.size();
    // The texture's mean brightness on a grid of exponents, falling from 1 at
    // exponent 0; each tone's exponent is interpolated between two of them.
    constexpr int kGrid = 1024;
    constexpr double kMaxExponent = 64;
    std::vector<double> exponents(kGrid), means(kGrid);
    for (int i = 0; i < kGrid; ++i) {
        const double x = double(i) / (kGrid - 1);
        exponents[size_t(i)] = kMaxExponent * x * x;
        means[size_t(i)] = MeanRendered(histogram, count, exponents[size_t(i)]);
    }
    std::vector<uint8_t> levels(kPencilToneLevelBytes);
    for (int k = 0; k <= kPencilToneLevels; ++k) {
        const double target = double(k) / kPencilToneLevels;
        double exponent = kMaxExponent;
        for (size_t i = 1; i < size_t(kGrid); ++i)
            if (means[i] <= target) {
                const double span = means[i - 1] - means[i];
                const double f = span > 0 ? (means[i - 1] - target) / span : 0;
                exponent = exponents[i - 1] + f * (exponents[i] - exponents[i - 1]);
                break;
            }
        if (k == kPencilToneLevels) exponent = 0;
        // A texel's darkness depends on its brightness alone: one power per
        // brightness rather than per texel.
        std::array<float, 256> darkOf{};
        for (size_t v = 0; v < 256; ++v)
            darkOf[v] = float(1.0 - std::pow(std::max(double(v), 1.0) / 255.0, exponent));
        std::vector<float> dark(texture.tone.size());
        for (size_t i = 0; i < dark.size(); ++i) dark[i] = darkOf[texture.tone[i]];
        // Too light around a texel: its brightness is scaled down; too dark:
        // its darkness is scaled down. Either way nothing leaves 0..1.
        const std::vector<float> local = WrappedLocalMean(dark, kLevelSigma);
        const double want = 1.0 - target;
        uint8_t* out = levels.data() + size_t(k) * kPencilTileTexels;
        for (size_t i = 0; i < dark.size(); ++i) {
            const double m = local[i];
            double d = dark[i];
            if (m < want)
                d = 1.0 - (1.0 - d) * (1.0 - want) / (1.0 - m);
            else if (m > want)
                d = d * want / m;
            out[i] = static_cast<uint8_t>(std::lround(255.0 * (1.0 - std::clamp(d, 0.0, 1.0))));
        }
    }
    return levels;
}

}  // namespace sketch
