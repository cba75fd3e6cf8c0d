// SPDX-License-Identifier: GPL-3.0-or-later
// Letter case of ASCII text: the one lower-casing and case-blind comparison
// that file extensions, skin names and command-line values share. Other bytes
// (the local 8-bit encoding) are compared as they are.
#pragma once

#include <string>
#include <string_view>

namespace pix {
constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

inline std::string AsciiLowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

static_assert(EqualIgnoringAsciiCase("Button.Radio", "BUTTON.radio") &&
              !EqualIgnoringAsciiCase("COLOUR", "COLOURS") &&
              !EqualIgnoringAsciiCase("\xC4", "\xE4"));
}  // namespace pix
