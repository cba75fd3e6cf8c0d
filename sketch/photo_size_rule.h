// SPDX-License-Identifier: GPL-3.0-or-later
// The photo size rule of the window and of strakel-sketch: a photo whose sides
// both exceed 1024 pixels is refused, unless large photos are asked for, which
// are taken up to 100 megapixels. The size comes from the file's header, so
// that a refused photo is never decoded.
#pragma once

#include <cstdint>
#include <string>

namespace sketch {

constexpr int32_t kMaxPhotoSide = 1024;
// What the user is told about a refused photo.
inline constexpr char kPhotoTooLargeMessage[] = "File resulution not supported";

struct PhotoSize {
    int32_t status = 1;  // engine status of reading the header; 1 on success
    int32_t width = 0;   // 0 x 0 when the header could not be read
    int32_t height = 0;
};

// The width and height that the file's header gives (the engine's file
// information); no pixel is decoded.
PhotoSize ReadPhotoSize(const std::string& path);

constexpr bool PhotoTooLarge(int32_t width, int32_t height) {
    return width > kMaxPhotoSide && height > kMaxPhotoSide;
}

// Large photos are taken up to this many pixels: a larger photo would need
// several gigabytes on its way through the drawing.
constexpr int64_t kMaxLargePhotoPixels = 100'000'000;

// What the user is told about a photo over kMaxLargePhotoPixels, or "" when
// it is within them: "photo of W x H pixels exceeds the limit of 100
// megapixels".
std::string LargePhotoRefusal(int32_t width, int32_t height);

// The size a photo whose both sides exceed `side` is reduced to: its shorter
// side becomes `side` and the longer one keeps the aspect, rounded to the
// nearest pixel (halves up). Any other photo keeps its size.
PhotoSize ReducedPhotoSize(int32_t width, int32_t height, int32_t side = kMaxPhotoSide);

}  // namespace sketch
