// SPDX-License-Identifier: GPL-3.0-or-later
// What the window does with a photo whose both sides exceed 1024 pixels:
// refuses it, reduces it to 1024 on its shorter side, or draws it at full
// size; and the reduction of a loaded photo.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TPixImage;

enum class LargePhotos { kRefuse, kReduce, kFullSize };

struct LargePhotosEntry {
    LargePhotos choice;
    std::string_view key;   // as remembered in the settings file
    std::string_view text;  // as the panel shows it
};
inline constexpr std::array<LargePhotosEntry, 3> kLargePhotosChoices{{
    {LargePhotos::kRefuse, "refuse", "Refuse (original)"},
    {LargePhotos::kReduce, "reduce", "Reduce to 1024"},
    {LargePhotos::kFullSize, "full", "Full size"},
}};

// What the user is told about a photo of this size (from its header) under
// `choice`, or "" when the photo is taken.
std::string LargePhotoRefusal(LargePhotos choice, int32_t width, int32_t height);

// Whether a photo of this size is reduced under `choice` before it is drawn.
bool ReducesPhoto(LargePhotos choice, int32_t width, int32_t height);

// Scales the view's bitmap down with an area-averaging filter to the reduced
// size of the photo size rule (shorter side 1024), as a 24-bit bitmap; a
// photo that needs no reduction is left alone. The same bitmap always gives
// the same pixels. False, with the view unchanged, when memory is short.
bool ReducePhoto(TPixImage& view);
