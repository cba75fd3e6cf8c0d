// SPDX-License-Identifier: GPL-3.0-or-later
// Time of a 12-megapixel (4000 x 3000) JPEG through the window at full size:
// Load (from the confirmed name), Draw sketch, and the save of the drawing as
// BMP or PNG, each from the command's start to its end, with every step on
// its own. Run it on one core: taskset -c 0 large_photo_bench [runs]
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "bench/bench_photo.h"
#include "imaging/engine/codecs/file_format.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window remembers its choices: not in the user's settings.
    qputenv("XDG_CONFIG_HOME", bench::TempPath("config").c_str());
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    const std::string photo = bench::TempPath("large-12mp.jpg");
    bench::WriteFile(photo, bench::JpegPhoto(kWidth, kHeight));
    TForm1 form("");
    form.SetLargePhotoChoice(LargePhotos::kFullSize);

    struct Format {
        const char* name;
        int32_t code;
        const char* file;
    };
    const Format formats[] = {{"bmp", pix::kFormatBmp, "drawing.bmp"},
                              {"png", pix::kFormatPng, "drawing.png"}};
    std::vector<double> load, draw, save[2], total[2];
    QElapsedTimer t;
    for (int run = 0; run < runs; ++run) {
        for (int f = 0; f < 2; ++f) {
            t.start();
            form.OpenPhoto(QString::fromStdString(photo));
            const double l = double(t.nsecsElapsed()) / 1e6;
            if (form.PixImage1->BitmapWidth() != kWidth) {
                std::fprintf(stderr, "the photo was not loaded at full size\n");
                return 1;
            }
            t.start();
            form.Drawsketch1->trigger();
            const double d = double(t.nsecsElapsed()) / 1e6;
            t.start();
            const int32_t saved =
                form.PixImage2->Save(bench::TempPath(formats[f].file), formats[f].code, 24, 2, 0);
            const double s = double(t.nsecsElapsed()) / 1e6;
            if (saved != 1) {
                std::fprintf(stderr, "the save failed: %d\n", int(saved));
                return 1;
            }
            form.MarkDrawingSaved();
            load.push_back(l);
            draw.push_back(d);
            save[f].push_back(s);
            total[f].push_back(l + d + s);
        }
    }
    std::printf("12 MP JPEG at full size, median of %d runs (ms)\n", runs);
    std::printf("  load         %8.1f\n", Median(load));
    std::printf("  draw sketch  %8.1f\n", Median(draw));
    for (int f = 0; f < 2; ++f)
        std::printf("  save %s     %8.1f   load+draw+save %8.1f\n", formats[f].name,
                    Median(save[f]), Median(total[f]));
    return 0;
}
