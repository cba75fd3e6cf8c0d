// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/blend_pass.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "sketch/dib_rows.h"

namespace sketch {
namespace {

#ifdef __SSE2__
// Both shortcuts below on 16 bytes at a time, in 16-bit lanes; `Mix` takes
// the work and view lanes and gives the blended ones. Returns the bytes done,
// a multiple of 16.
template <typename Mix>
size_t Blend16(const uint8_t* work, uint8_t* view, size_t n, Mix mix) {
    const __m128i zero = _mm_setzero_si128();
    size_t j = 0;
    for (; j + 16 <= n; j += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(work + j));
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(view + j));
        const __m128i lo = mix(_mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(v, zero));
        const __m128i hi = mix(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(view + j), _mm_packus_epi16(lo, hi));
    }
    return j;
}
#endif

// round(0.2 b + 0.8 v) = round((b + 4 v) / 5); a fifth is never a half, so
// plain rounding up from .5 is never reached.
void BlendPencil(const uint8_t* work, uint8_t* view, size_t n) {
    size_t j = 0;
#ifdef __SSE2__
    // sum / 5 = (sum x 13108) >> 16 for every sum up to 1277.
    j = Blend16(work, view, n, [](__m128i b, __m128i v) {
        const __m128i sum =
            _mm_add_epi16(_mm_add_epi16(b, _mm_slli_epi16(v, 2)), _mm_set1_epi16(2));
        return _mm_mulhi_epu16(sum, _mm_set1_epi16(13108));
    });
#endif
    for (; j < n; ++j) {
        const uint16_t sum = static_cast<uint16_t>(work[j] + 4 * view[j] + 2);
        view[j] = static_cast<uint8_t>(sum / 5);
    }
}

// round((b + 3 v) / 4) with halves to even: adding 1, plus 1 more when the
// quotient is odd, before dividing by 4 does both.
void BlendColorPencil(const uint8_t* work, uint8_t* view, size_t n) {
    size_t j = 0;
#ifdef __SSE2__
    j = Blend16(work, view, n, [](__m128i b, __m128i v) {
        const __m128i one = _mm_set1_epi16(1);
        const __m128i sum = _mm_add_epi16(b, _mm_add_epi16(v, _mm_slli_epi16(v, 1)));
        const __m128i odd = _mm_and_si128(_mm_srli_epi16(sum, 2), one);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(sum, one), odd), 2);
    });
#endif
    for (; j < n; ++j) {
        const uint16_t sum = static_cast<uint16_t>(work[j] + 3 * view[j]);
        view[j] = static_cast<uint8_t>((sum + 1 + ((sum >> 2) & 1)) >> 2);
    }
}

// round((p b + (100 - p) v) / 100) with halves to even, in integers.
void BlendPercent(const uint8_t* work, uint8_t* view, size_t n, int percent) {
    const auto p = static_cast<uint32_t>(percent);
    for (size_t j = 0; j < n; ++j) {
        const uint32_t sum = p * work[j] + (100 - p) * view[j];
        const uint32_t q = sum / 100, rest = sum % 100;
        view[j] = static_cast<uint8_t>(q + (rest > 50 || (rest == 50 && (q & 1))));
    }
}

}  // namespace

double PhotoWeight(BlendMode mode) {
    return mode == BlendMode::kColorPencil ? 0.25 : 0.2;
}

bool BlendPass(const DibRows& work, const DibRows& view, int32_t width, int32_t height,
               BlendMode mode) {
    return BlendPass(work, view, width, height, DefaultTonePercent(mode));
}

bool BlendPass(const DibRows& work, const DibRows& view, int32_t width, int32_t height,
               int tonePercent) {
    const int percent = std::clamp(tonePercent, kMinTonePercent, kMaxTonePercent);
    const int32_t w = std::min({width, work.width, view.width});
    const int32_t h = std::min({height, work.height, view.height});
    if (w <= 0 || h <= 0) return true;

    const size_t bytes = 3 * static_cast<size_t>(w);
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* workRow = work.Row(r);
        uint8_t* viewRow = view.Row(r);
        // The two usual weights have exact shortcuts of their own.
        if (percent == 25)
            BlendColorPencil(workRow, viewRow, bytes);
        else if (percent == 20)
            BlendPencil(workRow, viewRow, bytes);
        else
            BlendPercent(workRow, viewRow, bytes, percent);
    }
    return true;
}

bool BlendPass(const uint8_t* workDib, size_t workSize, uint8_t* viewDib, size_t viewSize,
               int32_t width, int32_t height, BlendMode mode) {
    // The work block is only read; its rows are reached through the same view.
    const auto work = PackedDibRows(const_cast<uint8_t*>(workDib), workSize);
    const auto view = PackedDibRows(viewDib, viewSize);
    if (!work || !view) return false;
    return BlendPass(*work, *view, width, height, mode);
}

}  // namespace sketch
