// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of one paint of the actual-size window on a 12-megapixel drawing
// (4000 x 3000) in a 1280 x 800 window, panned one step between paints, at
// 1/8, 1 and 3 times: only the part under the window is scaled.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include "app/actual_size_window.h"
#include "bench/bench_photo.h"
#include "imaging/control/pix_image.h"

namespace {

void BM_PaintPanned(benchmark::State& state) {
    static const std::string path = [] {
        const std::string p = bench::TempPath("actual-size-12mp.bmp");
        bench::WriteFile(p, bench::SceneBmp(4000, 3000));
        return p;
    }();
    TPixImage view;
    if (view.Load(path, 0, 0, 1) != 1) std::abort();
    ActualSizeWindow window;
    window.resize(1280, 800);
    window.Follow(&view, "Drawing");
    window.SetZoom(state.range(0) / 8.0);
    QImage target(window.viewport()->size(), QImage::Format_RGB32);
    int step = 0;
    for (auto _ : state) {
        window.horizontalScrollBar()->setValue(++step % 64);
        window.viewport()->render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PaintPanned)->Arg(1)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
