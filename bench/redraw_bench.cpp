// SPDX-License-Identifier: GPL-3.0-or-later
// Time of a redraw in the window, from a change of the drawing look to the
// new drawing shown in the right view as an undo step, for a generated
// 1024 x 768 photo in memory and every drawing style; and the share of it
// that runs on the user-interface thread (copying the photo, remembering the
// look, showing the drawing and storing the step) as ui_ms.
// redraw_bench [benchmark options]
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QtGlobal>
#include <string>

#include "app/main_window.h"
#include "bench/bench_photo.h"
#include "sketch/drawing_look.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// One window with the photo loaded and drawn, shared by every benchmark.
TForm1& Window() {
    static TForm1* form = [] {
        auto* f = new TForm1("");
        const std::string path = bench::TempPath("redraw-photo.bmp");
        bench::WriteFile(path, bench::SceneBmp(kWidth, kHeight));
        f->OpenPhoto(QString::fromStdString(path));
        f->Drawsketch1->trigger();
        return f;
    }();
    return *form;
}

// Arguments: index into kDrawingStyles, colour pencil.
void BM_Redraw(benchmark::State& state) {
    TForm1& form = Window();
    form.color_pencil->setChecked(state.range(1) != 0);
    sketch::DrawingLook look;
    look.style = sketch::kDrawingStyles[size_t(state.range(0))].style;
    // Kept across runs: the window keeps the last look it was given.
    static int threshold = 10;
    // The user-interface thread's busy time: from each wake-up of its event
    // loop to its next wait.
    QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
    QElapsedTimer busy;
    bool running = false;
    qint64 uiNanos = 0;
    auto stop = [&] {
        if (running) uiNanos += busy.nsecsElapsed();
        running = false;
    };
    auto start = [&] {
        busy.restart();
        running = true;
    };
    const auto c1 = QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, stop);
    const auto c2 = QObject::connect(loop, &QAbstractEventDispatcher::awake, start);
    for (auto _ : state) {
        start();
        // Each round another look, so every one is really drawn.
        look.threshold = threshold = threshold == 10 ? 11 : 10;
        form.SetDrawingLook(look);
        while (form.RedrawPending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        stop();
    }
    QObject::disconnect(c1);
    QObject::disconnect(c2);
    state.counters["ui_ms"] =
        benchmark::Counter(double(uiNanos) / 1e6, benchmark::Counter::kAvgIterations);
    state.SetLabel(std::string(sketch::kDrawingStyles[size_t(state.range(0))].name) +
                   (state.range(1) ? ", colour" : ""));
}

void RegisterStyles() {
    for (size_t i = 0; i < sketch::kDrawingStyles.size(); ++i)
        for (int color = 0; color <= 1; ++color)
            benchmark::RegisterBenchmark("BM_Redraw", BM_Redraw)
                ->Args({int64_t(i), color})
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window remembers the look it is given: not in the user's settings.
    qputenv("XDG_CONFIG_HOME", bench::TempPath("config").c_str());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RegisterStyles();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
