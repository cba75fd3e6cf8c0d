// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/pencil_strokes.h"

#include <algorithm>
#include <array>
#include <thread>

#include "imaging/base/grey_level.h"

namespace sketch {
namespace {

// A direction as a digital line: it advances one pixel at a time along its
// major axis (x, or y when `yMajor`) and `slope` / 128 pixels along the other.
// 53 / 128 is tan 22.5 degrees to 0.04 %.
struct Direction {
    bool yMajor;
    int slope;  // -128 to 128
};
constexpr std::array<Direction, kStrokeDirections> kDirections = {{
    {false, 0},     // 0 degrees
    {false, 53},    // 22.5
    {false, 128},   // 45
    {true, 53},     // 67.5
    {true, 0},      // 90
    {true, -53},    // 112.5
    {false, -128},  // 135
    {false, -53},   // 157.5
}};

// Mean gradient along a stroke at which it is drawn full black, above the
// threshold.
constexpr int kFullStroke = 96;

// Working pictures above this many pixels share the directions between two
// threads.
constexpr size_t kThreadedPixels = size_t{600} * 1000;

struct Plane {
    int32_t w = 0, h = 0;
    size_t Size() const { return size_t(w) * size_t(h); }
};

// The sums of `src` over the 2 reach + 1 pixels of the line in `dir` centred on
// each pixel, into `dst`; where the line reaches past the picture, the sum of
// its pixels inside scaled to the full length, so that strokes keep their
// darkness up to the picture's edges. Every pixel lies on
// exactly one digital line of the direction (the lines are copies of one
// another shifted across the major axis), so one running sum per line gives
// all its pixels' sums.
void LineSums(const Plane& p, const uint32_t* src, uint32_t* dst, Direction dir, int reach,
              std::vector<int32_t>& offset, std::vector<uint32_t>& prefix,
              std::vector<size_t>& index) {
    const int32_t major = dir.yMajor ? p.h : p.w;
    const int32_t minor = dir.yMajor ? p.w : p.h;
    const auto along = static_cast<size_t>(major);
    offset.resize(along);
    for (int32_t t = 0; t < major; ++t) {
        const int32_t o = (t * std::abs(dir.slope) + 64) >> 7;
        offset[size_t(t)] = dir.slope < 0 ? -o : o;
    }
    const int32_t first = std::min(0, offset[along - 1]), last = std::max(0, offset[along - 1]);
    prefix.resize(along + 1);
    index.resize(along);
    const size_t step = dir.yMajor ? size_t(p.w) : 1;    // one pixel along the major axis
    const size_t across = dir.yMajor ? 1 : size_t(p.w);  // one pixel across it
    // Line `base` holds, at major position t, minor position base + offset[t].
    for (int32_t base = -last; base < minor - first; ++base) {
        // Its positions inside the picture form one run, as the offsets are
        // monotonic.
        int32_t t0 = 0, t1 = major;
        if (dir.slope >= 0) {
            while (t0 < major && base + offset[size_t(t0)] < 0) ++t0;
            while (t1 > t0 && base + offset[size_t(t1 - 1)] >= minor) --t1;
        } else {
            while (t0 < major && base + offset[size_t(t0)] >= minor) ++t0;
            while (t1 > t0 && base + offset[size_t(t1 - 1)] < 0) --t1;
        }
        if (t0 >= t1) continue;
        const auto n = static_cast<size_t>(t1 - t0);
        prefix[0] = 0;
        for (size_t i = 0; i < n; ++i) {
            const int32_t t = t0 + int32_t(i);
            const size_t at = size_t(t) * step + size_t(base + offset[size_t(t)]) * across;
            index[i] = at;
            prefix[i + 1] = prefix[i] + src[at];
        }
        const auto r = static_cast<size_t>(reach);
        const size_t length = 2 * r + 1;
        for (size_t i = 0; i < n; ++i) {
            const size_t lo = i > r ? i - r : 0;
            const size_t hi = std::min(n, i + r + 1);
            const uint32_t sum = prefix[hi] - prefix[lo];
            const size_t inside = hi - lo;
            dst[index[i]] = inside == length ? sum : uint32_t((sum * length + inside / 2) / inside);
        }
    }
}

struct Scratch {
    std::vector<uint32_t> sums;
    std::vector<int32_t> offset;
    std::vector<uint32_t> prefix;
    std::vector<size_t> index;
    explicit Scratch(size_t pixels) : sums(pixels) {}
    void Sum(const Plane& p, const uint32_t* src, uint32_t* dst, int d, int reach) {
        LineSums(p, src, dst, kDirections[size_t(d)], reach, offset, prefix, index);
    }
};

// For directions [from, to): the strongest line response of each pixel and
// the direction that gave it, the first one on a tie.
void Classify(const Plane& p, const std::vector<uint32_t>& gradient, int from, int to, int reach,
              std::vector<uint32_t>& best, std::vector<uint8_t>& bestDir) {
    Scratch s(p.Size());
    best.assign(p.Size(), 0);
    bestDir.assign(p.Size(), uint8_t(from));
    for (int d = from; d < to; ++d) {
        s.Sum(p, gradient.data(), s.sums.data(), d, reach);
        for (size_t i = 0; i < p.Size(); ++i)
            if (s.sums[i] > best[i]) best[i] = s.sums[i], bestDir[i] = uint8_t(d);
    }
}

// For directions [from, to): each direction's share of the gradient drawn as
// lines of that direction, summed into `total`.
void DrawLines(const Plane& p, const std::vector<uint32_t>& gradient,
               const std::vector<uint8_t>& bestDir, int from, int to, int reach,
               std::vector<uint32_t>& total) {
    Scratch s(p.Size());
    std::vector<uint32_t> share(p.Size());
    total.assign(p.Size(), 0);
    for (int d = from; d < to; ++d) {
        bool any = false;
        for (size_t i = 0; i < p.Size(); ++i) {
            share[i] = bestDir[i] == d ? gradient[i] : 0;
            any |= share[i] != 0;
        }
        if (!any) continue;
        s.Sum(p, share.data(), s.sums.data(), d, reach);
        for (size_t i = 0; i < p.Size(); ++i) total[i] += s.sums[i];
    }
}

// The grey picture reduced by `scale`: the mean of each scale x scale block,
// the blocks at the right and bottom edges cut to the picture.
std::vector<uint8_t> Reduce(const uint8_t* grey, ptrdiff_t stride, int32_t width, int32_t height,
                            int scale, Plane* out) {
    out->w = (width + scale - 1) / scale;
    out->h = (height + scale - 1) / scale;
    std::vector<uint8_t> small(out->Size());
    std::vector<uint32_t> rowSum(size_t(out->w));
    for (int32_t by = 0; by < out->h; ++by) {
        std::fill(rowSum.begin(), rowSum.end(), 0);
        const int32_t y1 = std::min(height, (by + 1) * scale);
        for (int32_t y = by * scale; y < y1; ++y) {
            const uint8_t* row = grey + ptrdiff_t(y) * stride;
            for (int32_t x = 0; x < width; ++x) rowSum[size_t(x / scale)] += row[x];
        }
        for (int32_t bx = 0; bx < out->w; ++bx) {
            const int32_t x1 = std::min(width, (bx + 1) * scale);
            const auto count = uint32_t((x1 - bx * scale) * (y1 - by * scale));
            small[size_t(by) * size_t(out->w) + size_t(bx)] =
                uint8_t((rowSum[size_t(bx)] + count / 2) / count);
        }
    }
    return small;
}

// Gradient magnitude from forward differences, about the length of (dx, dy):
// the larger plus three eighths of the smaller. The last column and row take
// no difference past the picture.
std::vector<uint32_t> Gradient(const Plane& p, const uint8_t* grey, ptrdiff_t stride) {
    std::vector<uint32_t> g(p.Size());
    for (int32_t y = 0; y < p.h; ++y) {
        const uint8_t* row = grey + ptrdiff_t(y) * stride;
        const uint8_t* below = y + 1 < p.h ? row + stride : row;
        for (int32_t x = 0; x < p.w; ++x) {
            const int dx = x + 1 < p.w ? std::abs(row[x + 1] - row[x]) : 0;
            const int dy = std::abs(below[x] - row[x]);
            const int hi = std::max(dx, dy), lo = std::min(dx, dy);
            g[size_t(y) * size_t(p.w) + size_t(x)] = uint32_t(hi + (3 * lo + 4) / 8);
        }
    }
    return g;
}

// Runs f(from, to) over the directions, split between two threads for a large
// picture. The halves write separate results, merged by the caller in
// direction order, so the split never changes a byte.
template <typename F>
void OverDirections(const Plane& p, F&& lower, F&& upper) {
    constexpr int half = kStrokeDirections / 2;
    if (p.Size() >= kThreadedPixels && std::thread::hardware_concurrency() > 1) {
        std::thread other([&] { upper(half, kStrokeDirections); });
        lower(0, half);
        other.join();
    } else {
        lower(0, half);
        upper(half, kStrokeDirections);
    }
}

}  // namespace

int StrokeReach(int32_t width, int32_t height) {
    return std::max(2, std::min(width, height) / 80);
}

int StrokeScale(int32_t width, int32_t height) {
    const int32_t shorter = std::min(width, height);
    if (shorter < 512) return 1;
    return std::max(2, shorter / 1024 + 1);
}

std::vector<uint8_t> PencilStrokes(const uint8_t* grey, ptrdiff_t stride, int32_t width,
                                   int32_t height, int threshold) {
    if (width <= 0 || height <= 0) return {};
    const int scale = StrokeScale(width, height);
    Plane p;
    std::vector<uint8_t> reduced;
    const uint8_t* picture = grey;
    ptrdiff_t pictureStride = stride;
    if (scale > 1) {
        reduced = Reduce(grey, stride, width, height, scale, &p);
        picture = reduced.data();
        pictureStride = p.w;
    } else {
        p = {width, height};
    }
    const int reach = std::max(2, StrokeReach(width, height) / scale);
    const std::vector<uint32_t> gradient = Gradient(p, picture, pictureStride);

    std::vector<uint32_t> bestLow, bestHigh;
    std::vector<uint8_t> dirLow, dirHigh;
    auto classify = [&](int from, int to) {
        Classify(p, gradient, from, to, reach, from == 0 ? bestLow : bestHigh,
                 from == 0 ? dirLow : dirHigh);
    };
    OverDirections(p, classify, classify);
    for (size_t i = 0; i < p.Size(); ++i)
        if (bestHigh[i] > bestLow[i]) dirLow[i] = dirHigh[i];
    bestLow = {}, bestHigh = {}, dirHigh = {};

    std::vector<uint32_t> totalLow, totalHigh;
    auto draw = [&](int from, int to) {
        DrawLines(p, gradient, dirLow, from, to, reach, from == 0 ? totalLow : totalHigh);
    };
    OverDirections(p, draw, draw);

    // Darkness: the mean gradient along the strokes through a pixel above the
    // threshold, full at kFullStroke above it.
    const auto length = uint64_t(2 * reach + 1);
    const uint64_t floor = uint64_t(std::clamp(threshold, 0, 255)) * length;
    const uint64_t full = uint64_t(kFullStroke) * length;
    std::vector<uint8_t> small(p.Size());
    for (size_t i = 0; i < p.Size(); ++i) {
        const uint64_t sum = uint64_t(totalLow[i]) + totalHigh[i];
        const uint64_t over = sum > floor ? sum - floor : 0;
        small[i] = uint8_t(255 - std::min<uint64_t>(255, (over * 255 + full / 2) / full));
    }
    if (scale == 1) return small;

    // Back to the photo's size, bilinear: photo pixel x sits at (x + 1/2) /
    // scale - 1/2 in the reduced picture, held in units of 1 / (2 scale).
    const int32_t unit = 2 * scale;
    std::vector<uint8_t> out(size_t(width) * size_t(height));
    auto source = [&](int32_t x, int32_t n, int32_t* i0, int32_t* i1, int32_t* f) {
        const int32_t pos = 2 * x + 1 - scale;
        const int32_t i = pos >= 0 ? pos / unit : -1;
        *f = pos - i * unit;
        *i0 = std::clamp(i, 0, n - 1);
        *i1 = std::clamp(i + 1, 0, n - 1);
    };
    const auto columns = static_cast<size_t>(width);
    std::vector<int32_t> x0(columns), x1(columns), fx(columns);
    for (int32_t x = 0; x < width; ++x)
        source(x, p.w, &x0[size_t(x)], &x1[size_t(x)], &fx[size_t(x)]);
    const int32_t area = unit * unit;
    for (int32_t y = 0; y < height; ++y) {
        int32_t y0, y1, fy;
        source(y, p.h, &y0, &y1, &fy);
        const uint8_t* top = &small[size_t(y0) * size_t(p.w)];
        const uint8_t* bottom = &small[size_t(y1) * size_t(p.w)];
        uint8_t* row = &out[size_t(y) * size_t(width)];
        for (size_t x = 0; x < size_t(width); ++x) {
            const int32_t a = top[x0[x]] * (unit - fx[x]) + top[x1[x]] * fx[x];
            const int32_t b = bottom[x0[x]] * (unit - fx[x]) + bottom[x1[x]] * fx[x];
            row[x] = uint8_t((a * (unit - fy) + b * fy + area / 2) / area);
        }
    }
    return out;
}

void StrokePass(const DibRows& rows, int32_t width, int32_t height, int threshold) {
    const int32_t w = std::min(width, rows.width), h = std::min(height, rows.height);
    if (w <= 0 || h <= 0) return;
    std::vector<uint8_t> grey(size_t(w) * size_t(h));
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* in = rows.Row(r);
        uint8_t* g = &grey[size_t(r) * size_t(w)];
        for (size_t c = 0; c < size_t(w); ++c, in += 3) g[c] = pix::GreyOfBgr(in);
    }
    const std::vector<uint8_t> strokes = PencilStrokes(grey.data(), w, w, h, threshold);
    for (int32_t r = 0; r < h; ++r) {
        uint8_t* out = rows.Row(r);
        const uint8_t* s = &strokes[size_t(r) * size_t(w)];
        for (size_t c = 0; c < size_t(w); ++c, out += 3) out[0] = out[1] = out[2] = s[c];
    }
}

}  // namespace sketch
