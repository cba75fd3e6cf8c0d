// SPDX-License-Identifier: GPL-3.0-or-later
#include "sketch/photo_size_rule.h"

#include "imaging/base/status_codes.h"
#include "imaging/engine/file_info.h"
#include "imaging/engine/load_options.h"

namespace sketch {

PhotoSize ReadPhotoSize(const std::string& path) {
    PixLoadOptions options{};
    P_GetDefaultLoadFileOption(&options, sizeof options);
    PixFileInfo info{};
    info.StructSize = sizeof info;
    PhotoSize size;
    size.status = P_FileInfo(path.c_str(), &info, sizeof info, 1, &options);
    if (size.status == pix::kSuccess) {
        size.width = info.Width;
        size.height = info.Height;
    }
    return size;
}

std::string LargePhotoRefusal(int32_t width, int32_t height) {
    if (int64_t{width} * height <= kMaxLargePhotoPixels) return "";
    return "photo of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels exceeds the limit of " + std::to_string(kMaxLargePhotoPixels / 1'000'000) +
           " megapixels";
}

PhotoSize ReducedPhotoSize(int32_t width, int32_t height, int32_t side) {
    PhotoSize size;
    size.width = width;
    size.height = height;
    if (side <= 0 || width <= side || height <= side) return size;
    // long * side / short, to the nearest integer, halves up; 64 bits, since
    // sides reach 65535.
    auto scaled = [side](int32_t longer, int32_t shorter) {
        return int32_t((int64_t{longer} * side * 2 + shorter) / (int64_t{shorter} * 2));
    };
    if (width <= height) {
        size.width = side;
        size.height = scaled(height, width);
    } else {
        size.height = side;
        size.width = scaled(width, height);
    }
    return size;
}

}  // namespace sketch
