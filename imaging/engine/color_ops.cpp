// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/engine/color_ops.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define STRAKEL_GREY_SSSE3 1
#endif

#include "imaging/base/grey_level.h"
#include "imaging/base/status_codes.h"
#include "imaging/engine/status_callback.h"

namespace {

// Rows worked between two progress reports.
constexpr int32_t kRowsPerBand = 32;
constexpr int64_t kScale = 1000;

using ByteMap = std::array<uint8_t, 256>;

bool HasUsablePixels(const PixBitmap* b) {
    if (!b || !(b->Flags & kBitmapAllocated) || !b->Data) return false;
    if (b->Width <= 0 || b->Height <= 0) return false;
    if (b->BitsPerPixel == 24) return b->BytesPerLine >= int64_t{b->Width} * 3;
    if (b->BitsPerPixel == 8) return b->BytesPerLine >= b->Width && b->Palette;
    return false;
}

// n / 1000 rounded to nearest, halves away from zero.
int64_t RoundPerMille(int64_t n) {
    return n >= 0 ? (n + kScale / 2) / kScale : -((-n + kScale / 2) / kScale);
}

uint8_t Clamp(int64_t v) {
    return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255));
}

// Every pixel of a row of `width` pixels of `in` becomes its grey in `out`
// (the same row or another of its size), one at a time.
void GreyPixels(const uint8_t* in, uint8_t* out, size_t width) {
    for (size_t x = 0; x < width; ++x, in += 3, out += 3)
        out[0] = out[1] = out[2] = pix::GreyOfBgr(in);
}

#ifdef STRAKEL_GREY_SSSE3
// Byte shuffles of 16 pixels (48 bytes in three vectors): kPlane[c][s] takes
// channel c of the pixels held in vector s to their places in a vector of 16
// (0x80 clears a place), kSpread[s] lays 16 greys out as vector s of 48 bytes.
struct GreyShuffles {
    alignas(16) uint8_t plane[3][3][16];
    alignas(16) uint8_t spread[3][16];
    constexpr GreyShuffles() : plane{}, spread{} {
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
constexpr GreyShuffles kShuffles;

__attribute__((target("ssse3"))) inline __m128i Mask(const uint8_t (&m)[16]) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(m));
}

// The greys of 8 pixels (16-bit lanes) from their channels: w = 114 B + 299 R
// and 587 G + 500 in 32-bit lanes, summed, then divided by 1000 as
// ((w >> 3) x 33555) >> 22, which is exact for every sum up to 255500.
__attribute__((target("ssse3"))) inline __m128i Grey8(__m128i b, __m128i g, __m128i r) {
    const __m128i blueRed = _mm_set1_epi32((299 << 16) | 114);
    const __m128i greenHalf = _mm_set1_epi32((500 << 16) | 587);
    const __m128i one = _mm_set1_epi16(1);
    const __m128i lo = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(b, r), blueRed),
                                     _mm_madd_epi16(_mm_unpacklo_epi16(g, one), greenHalf));
    const __m128i hi = _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(b, r), blueRed),
                                     _mm_madd_epi16(_mm_unpackhi_epi16(g, one), greenHalf));
    const __m128i eighths = _mm_packs_epi32(_mm_srli_epi32(lo, 3), _mm_srli_epi32(hi, 3));
    return _mm_srli_epi16(_mm_mulhi_epu16(eighths, _mm_set1_epi16(int16_t(33555))), 6);
}

// The same as GreyPixels, 16 pixels at a time; returns the pixels done, a
// multiple of 16, leaving the rest of the row to GreyPixels.
__attribute__((target("ssse3"))) size_t GreyPixels16(const uint8_t* in, uint8_t* out,
                                                     size_t width) {
    const __m128i zero = _mm_setzero_si128();
    size_t x = 0;
    for (; x + 16 <= width; x += 16, in += 48, out += 48) {
        const __m128i v[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32))};
        __m128i channel[3];
        for (int c = 0; c < 3; ++c)
            channel[c] =
                _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v[0], Mask(kShuffles.plane[c][0])),
                                          _mm_shuffle_epi8(v[1], Mask(kShuffles.plane[c][1]))),
                             _mm_shuffle_epi8(v[2], Mask(kShuffles.plane[c][2])));
        const __m128i lo =
            Grey8(_mm_unpacklo_epi8(channel[0], zero), _mm_unpacklo_epi8(channel[1], zero),
                  _mm_unpacklo_epi8(channel[2], zero));
        const __m128i hi =
            Grey8(_mm_unpackhi_epi8(channel[0], zero), _mm_unpackhi_epi8(channel[1], zero),
                  _mm_unpackhi_epi8(channel[2], zero));
        const __m128i grey = _mm_packus_epi16(lo, hi);
        for (int s = 0; s < 3; ++s)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * s),
                             _mm_shuffle_epi8(grey, Mask(kShuffles.spread[s])));
    }
    return x;
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

// Every pixel of a row of `width` pixels of `in` becomes its grey in `out`.
void GreyRow(const uint8_t* in, uint8_t* out, size_t width) {
    size_t done = 0;
#ifdef STRAKEL_GREY_SSSE3
    if (HasSsse3()) done = GreyPixels16(in, out, width);
#endif
    GreyPixels(in + 3 * done, out + 3 * done, width - done);
}

// Replaces each byte of a row by its complement, 16 at a time.
void InvertBytes(uint8_t* p, size_t n) {
    using Bytes = uint8_t __attribute__((vector_size(16)));
    size_t i = 0;
    for (; i + sizeof(Bytes) <= n; i += sizeof(Bytes)) {
        Bytes v;
        std::memcpy(&v, p + i, sizeof v);
        v = ~v;
        std::memcpy(p + i, &v, sizeof v);
    }
    for (; i < n; ++i) p[i] = static_cast<uint8_t>(~p[i]);
}

// Calls `work(firstRow, endRow)` band by band and reports the share of rows
// done after each band; -29 as soon as the callback asks to stop.
template <typename Work>
int32_t ForEachBand(int32_t rows, Work work) {
    for (int32_t first = 0; first < rows; first += kRowsPerBand) {
        const int32_t end = std::min(rows, first + kRowsPerBand);
        work(first, end);
        if (!pix::ReportProgress(static_cast<int32_t>(int64_t{end} * 100 / rows)))
            return pix::kUserAbort;
    }
    return pix::kSuccess;
}

int32_t PaletteEntries(const PixBitmap* b) {
    return std::clamp(b->Colors, 0, 256);
}

// Applies a map of byte values to every channel of the bitmap (palette or pixels).
int32_t ApplyByteMap(PixBitmap* b, const ByteMap& map) {
    if (!HasUsablePixels(b)) return pix::kInvalidBitmap;
    if (b->BitsPerPixel == 8) {
        return ForEachBand(PaletteEntries(b), [&](int32_t first, int32_t end) {
            for (int32_t i = first; i < end; ++i) {
                RGBQUAD& q = b->Palette[i];
                q.rgbBlue = map[q.rgbBlue];
                q.rgbGreen = map[q.rgbGreen];
                q.rgbRed = map[q.rgbRed];
            }
        });
    }
    const size_t rowBytes = size_t(b->Width) * 3;
    return ForEachBand(b->Height, [&](int32_t first, int32_t end) {
        for (int32_t y = first; y < end; ++y) {
            uint8_t* row = PixRow(*b, y);
            for (size_t i = 0; i < rowBytes; ++i) row[i] = map[row[i]];
        }
    });
}

// One pixel's new channels for a saturation factor of (1000 + change) / 1000.
void Saturate(uint8_t& blue, uint8_t& green, uint8_t& red, int64_t factor) {
    const int64_t grey = pix::GreyLevel(red, green, blue);
    blue = Clamp(grey + RoundPerMille((blue - grey) * factor));
    green = Clamp(grey + RoundPerMille((green - grey) * factor));
    red = Clamp(grey + RoundPerMille((red - grey) * factor));
}

}  // namespace

int32_t P_ChangeBitmapSaturation(PixBitmap* b, int32_t change) {
    if (!HasUsablePixels(b)) return pix::kInvalidBitmap;
    const int64_t factor = kScale + change;
    if (b->BitsPerPixel == 8) {
        return ForEachBand(PaletteEntries(b), [&](int32_t first, int32_t end) {
            for (int32_t i = first; i < end; ++i) {
                RGBQUAD& q = b->Palette[i];
                Saturate(q.rgbBlue, q.rgbGreen, q.rgbRed, factor);
            }
        });
    }
    return ForEachBand(b->Height, [&](int32_t first, int32_t end) {
        for (int32_t y = first; y < end; ++y) {
            uint8_t* p = PixRow(*b, y);
            if (factor == 0) {
                // All colour removed: every channel becomes the grey.
                GreyRow(p, p, size_t(b->Width));
            } else {
                for (int32_t x = 0; x < b->Width; ++x, p += 3) Saturate(p[0], p[1], p[2], factor);
            }
        }
    });
}

int32_t pix::CopyGreyPixels(const PixBitmap& from, PixBitmap* to) {
    if (!HasUsablePixels(&from) || !HasUsablePixels(to) || from.BitsPerPixel != 24 ||
        to->BitsPerPixel != 24 || from.Width != to->Width || from.Height != to->Height)
        return pix::kInvalidBitmap;
    // The padding of rows comes along as a plain copy would bring it.
    const size_t rowBytes = size_t(from.Width) * 3;
    const size_t padding =
        from.BytesPerLine == to->BytesPerLine ? size_t(from.BytesPerLine) - rowBytes : 0;
    return ForEachBand(from.Height, [&](int32_t first, int32_t end) {
        for (int32_t y = first; y < end; ++y) {
            GreyRow(PixRow(from, y), PixRow(*to, y), size_t(from.Width));
            std::memcpy(PixRow(*to, y) + rowBytes, PixRow(from, y) + rowBytes, padding);
        }
    });
}

namespace pix {
std::array<uint8_t, 256> IntensityMap(int32_t change) {
    ByteMap map;
    const int64_t factor = kScale + change;
    for (int v = 0; v < 256; ++v) map[size_t(v)] = Clamp(RoundPerMille(v * factor));
    return map;
}
}  // namespace pix

int32_t P_ChangeBitmapIntensity(PixBitmap* b, int32_t change) {
    return ApplyByteMap(b, pix::IntensityMap(change));
}

int32_t P_InvertBitmap(PixBitmap* b) {
    // Pixels by arithmetic, a palette through the map.
    if (HasUsablePixels(b) && b->BitsPerPixel == 24) {
        const size_t rowBytes = size_t(b->Width) * 3;
        return ForEachBand(b->Height, [&](int32_t first, int32_t end) {
            for (int32_t y = first; y < end; ++y) InvertBytes(PixRow(*b, y), rowBytes);
        });
    }
    ByteMap map;
    for (int v = 0; v < 256; ++v) map[size_t(v)] = static_cast<uint8_t>(255 - v);
    return ApplyByteMap(b, map);
}

void pix::PaletteRowsToBgr(const PixBitmap& from, int32_t entries, PixBitmap* to, int32_t first,
                           int32_t end) {
    std::array<RGBQUAD, 256> palette{};
    std::copy_n(from.Palette, std::clamp(entries, 0, 256), palette.begin());
    for (int32_t y = first; y < end; ++y) {
        const uint8_t* src = PixRow(from, y);
        uint8_t* dst = PixRow(*to, y);
        for (int32_t x = 0; x < from.Width; ++x, dst += 3) {
            const RGBQUAD q = palette[src[x]];
            dst[0] = q.rgbBlue;
            dst[1] = q.rgbGreen;
            dst[2] = q.rgbRed;
        }
    }
}

int32_t P_ColorResBitmap(PixBitmap* b, int32_t bitsPerPixel) {
    if (!HasUsablePixels(b)) return pix::kInvalidBitmap;
    if (bitsPerPixel == b->BitsPerPixel) return pix::kSuccess;
    if (b->BitsPerPixel != 8 || bitsPerPixel != 24) return pix::kNotSupported;

    PixBitmap converted = *b;
    converted.Flags &= ~kBitmapAllocated;
    converted.Data = nullptr;
    converted.Palette = nullptr;
    converted.Size = 0;
    converted.BitsPerPixel = 24;
    converted.BytesPerLine = static_cast<int32_t>(DibRowStride(b->Width, 24));
    converted.Colors = 0;
    if (converted.BytesPerLine == 0) return pix::kInvalidSize;
    const int32_t status = P_AllocateBitmap(&converted, sizeof converted);
    if (status != pix::kSuccess) return status;

    const int32_t done = ForEachBand(b->Height, [&](int32_t first, int32_t end) {
        // An index past the palette's entries in use reads as black.
        pix::PaletteRowsToBgr(*b, PaletteEntries(b), &converted, first, end);
    });
    if (done != pix::kSuccess) {
        P_FreeBitmap(&converted);
        return done;
    }
    P_FreeBitmap(b);
    *b = converted;
    return pix::kSuccess;
}
