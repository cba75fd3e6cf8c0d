// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/linked_libraries.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <libdeflate.h>
#include <openjpeg.h>
#include <png.h>
#include <tiffio.h>
#include <zlib.h>

#include <QtGlobal>

namespace {

#define STRAKEL_TEXT_OF(x) #x
#define STRAKEL_TEXT(x) STRAKEL_TEXT_OF(x)

// The JPEG library's version is known only from when it was built.
std::pair<std::string, std::string> Jpeg() {
#ifdef LIBJPEG_TURBO_VERSION
    return {"libjpeg-turbo", STRAKEL_TEXT(LIBJPEG_TURBO_VERSION)};
#else
    return {"libjpeg", std::to_string(JPEG_LIB_VERSION / 10) +
                           std::string(1, char('a' - 1 + JPEG_LIB_VERSION % 10))};
#endif
}

// The TIFF library tells "LIBTIFF, Version 4.5.0" and its copyright.
std::string TiffVersion() {
    const std::string text = TIFFGetVersion();
    const std::string key = "Version ";
    const size_t at = text.find(key);
    if (at == std::string::npos) return text.substr(0, text.find('\n'));
    const size_t from = at + key.size();
    return text.substr(from, text.find_first_of("\n ", from) - from);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> LinkedLibraries() {
    return {
        {"Qt", qVersion()},
        Jpeg(),
        {"libpng", png_get_libpng_ver(nullptr)},
        {"libtiff", TiffVersion()},
        {"OpenJPEG", opj_version()},
        {"libdeflate", LIBDEFLATE_VERSION_STRING},
        {"zlib", zlibVersion()},
    };
}
