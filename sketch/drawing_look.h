// SPDX-License-Identifier: GPL-3.0-or-later
// How a drawing looks: its style, the edge threshold of the sketch pass and the
// share of the photo that the blend lays back. The defaults give the window's
// drawing.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "sketch/blend_pass.h"
#include "sketch/sketch_pass.h"

namespace sketch {

// The ways a drawing can be drawn.
enum class DrawingStyle {
    kLines,   // the original drawing: edges over a share of the photo
    kShaded,  // the lines with pencil tone under them
    kPencil,  // directional pencil strokes along the edges with pencil tone under them
};

struct StyleEntry {
    DrawingStyle style;
    std::string_view name;  // as the command line and the settings spell it
};

// Every style, in the order users are offered them; the first is the default.
inline constexpr std::array kDrawingStyles = {
    StyleEntry{DrawingStyle::kLines, "lines"},
    StyleEntry{DrawingStyle::kShaded, "shaded"},
    StyleEntry{DrawingStyle::kPencil, "pencil"},
};

inline std::string_view StyleName(DrawingStyle style) {
    for (const StyleEntry& e : kDrawingStyles)
        if (e.style == style) return e.name;
    return kDrawingStyles[0].name;
}

// The style of that exact name, or none.
inline std::optional<DrawingStyle> StyleNamed(std::string_view name) {
    for (const StyleEntry& e : kDrawingStyles)
        if (e.name == name) return e.style;
    return std::nullopt;
}

struct DrawingLook {
    DrawingStyle style = DrawingStyle::kLines;
    int threshold = kEdgeThreshold;  // 0 to 255
    std::optional<int> tonePercent;  // 0 to 100; empty: DefaultTonePercent of the mode

    int ToneFor(BlendMode mode) const { return tonePercent.value_or(DefaultTonePercent(mode)); }
    bool operator==(const DrawingLook&) const = default;
};

}  // namespace sketch
