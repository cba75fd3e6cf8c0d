// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/grey_plane.h"

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define STRAKEL_PLANE_SSSE3 1
#endif

namespace sketch {
namespace {

#ifdef STRAKEL_PLANE_SSSE3
// Byte shuffles of 16 pixels (48 bytes in three vectors): plane[c][s] takes
// channel c of the pixels held in vector s to their places among 16 (0x80
// clears a place), spread[s] lays 16 levels out as vector s of the 48 bytes.
struct PixelShuffles {
    alignas(16) uint8_t plane[3][3][16];
    alignas(16) uint8_t spread[3][16];
    constexpr PixelShuffles() : plane{}, spread{} {
        for (int c = 0; c < 3; ++c)
            for (int s = 0; s < 3; ++s)
                for (int i = 0; i < 16; ++i) {
                    const int at = 3 * i + c - 16 * s;
                    plane[c][s][i] = at >= 0 && at < 16 ? uint8_t(at) : uint8_t(0x80);
                }
        for (int s = 0; s < 3; ++s)
            for (int i = 0; i < 16; ++i) spread[s][i] = uint8_t((16 * s + i) / 3);
    }
};
constexpr PixelShuffles kShuffles;

__attribute__((target("ssse3"))) inline __m128i Mask(const uint8_t (&m)[16]) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(m));
}

__attribute__((target("ssse3"))) inline __m128i Channel(const __m128i (&v)[3], int c) {
    return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v[0], Mask(kShuffles.plane[c][0])),
                                     _mm_shuffle_epi8(v[1], Mask(kShuffles.plane[c][1]))),
                        _mm_shuffle_epi8(v[2], Mask(kShuffles.plane[c][2])));
}

// GreyPlane below for the first pixels, 16 at a time: the pixels done (a
// multiple of 16), or -1 when one of them is not grey.
__attribute__((target("ssse3"))) ptrdiff_t GreyPlane16(const uint8_t* row, size_t w,
                                                       uint8_t* plane) {
    size_t c = 0;
    for (; c + 16 <= w; c += 16, row += 48) {
        const __m128i v[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 32))};
        const __m128i b = Channel(v, 0), g = Channel(v, 1), r = Channel(v, 2);
        const __m128i same = _mm_and_si128(_mm_cmpeq_epi8(b, g), _mm_cmpeq_epi8(g, r));
        if (_mm_movemask_epi8(same) != 0xFFFF) return -1;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(plane + c), g);
    }
    return ptrdiff_t(c);
}

// Writes 16 levels as the 48 bytes of their pixels.
__attribute__((target("ssse3"))) void Spread16(const uint8_t* levels, uint8_t* row) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels));
    for (int s = 0; s < 3; ++s)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 16 * s),
                         _mm_shuffle_epi8(v, Mask(kShuffles.spread[s])));
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

}  // namespace

bool GreyPlane(const uint8_t* row, size_t w, uint8_t* plane) {
    size_t c = 0;
#ifdef STRAKEL_PLANE_SSSE3
    if (HasSsse3()) {
        const ptrdiff_t done = GreyPlane16(row, w, plane);
        if (done < 0) return false;
        c = size_t(done);
    }
#endif
    for (; c < w; ++c) {
        const uint8_t* p = row + 3 * c;
        if (p[0] != p[1] || p[1] != p[2]) return false;
        plane[c] = p[1];
    }
    return true;
}

void SpreadPlane(const uint8_t* plane, uint8_t* row, size_t w) {
    size_t c = 0;
#ifdef STRAKEL_PLANE_SSSE3
    if (HasSsse3())
        for (; c + 16 <= w; c += 16) Spread16(plane + c, row + 3 * c);
#endif
    for (; c < w; ++c) row[3 * c] = row[3 * c + 1] = row[3 * c + 2] = plane[c];
}

}  // namespace sketch
