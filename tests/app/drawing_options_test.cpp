// SPDX-License-Identifier: GPL-3.0-or-later
// Sketch > Drawing options...: the panel's controls, the redraws they start
// (pixel for pixel as the command line draws), the undo steps they leave, the
// look that Draw sketch and Equalize take over, and the remembered settings.
#include <QComboBox>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/drawing_options_panel.h"
#include "app/drawing_settings.h"
#include "app/main_window.h"
#include "imaging/engine/file_load.h"
#include "sketch/sketch_pipeline.h"
#include "tests/imaging/engine/codecs/image_fixtures.h"
#include "tests/support/isolated_settings.h"
#include "tests/support/window_fixture.h"

namespace {

fixtures::Bgr Photo(int x, int y) {
    // Steps of every strength, so the threshold and tone both show; white
    // paper and a colour area for the colour pencil.
    if (x < 6) return fixtures::Bgr{255, 255, 255};
    const uint8_t step = uint8_t((x / 4) * 9 % 200);
    return ((x / 7 + y / 5) % 2) ? fixtures::Bgr{uint8_t(30 + step), uint8_t(200 - y), 90}
                                 : fixtures::Bgr{20, uint8_t(x * 2), uint8_t(40 + step)};
}

std::vector<uint8_t> Pixels(const PixBitmap* b) {
    return b ? std::vector<uint8_t>(b->Data, b->Data + b->Size) : std::vector<uint8_t>();
}

// What the command-line pipeline draws of the photo file with this look.
std::vector<uint8_t> Expected(const std::string& path, bool color,
                              const sketch::DrawingLook& look) {
    PixBitmap photo{}, drawing{};
    if (pix::LoadBitmapFile(path, &photo, 0) != 1) return {};
    P_InitBitmap(&drawing, sizeof drawing, 0, 0, 0);
    const auto result = sketch::DrawSketch(
        photo, color ? sketch::BlendMode::kColorPencil : sketch::BlendMode::kPencil, look,
        &drawing);
    std::vector<uint8_t> pixels = result.ok() ? Pixels(&drawing) : std::vector<uint8_t>();
    P_FreeBitmap(&photo);
    P_FreeBitmap(&drawing);
    return pixels;
}

}  // namespace

class DrawingOptionsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::unique_ptr<QTemporaryDir> config_;
    window_test::Fixture fx_;

    std::string Write(const QString& name, int w = 83, int h = 57) {
        const std::string path = dir_.filePath(name).toStdString();
        if (!fixtures::WriteFile(path, fixtures::Bmp24(w, h, Photo)))
            qFatal("cannot write fixture");
        return path;
    }

    // The panel open over a shown drawing of `path`.
    DrawingOptionsPanel& OpenPanelOverDrawing(TForm1& form, const std::string& path) {
        window_test::Open(form, path);
        form.Drawsketch1->trigger();
        form.Drawingoptions1->trigger();
        return *form.DrawingOptions;
    }

    static bool Redrawn(TForm1& form, size_t steps) {
        return QTest::qWaitFor(
            [&] { return !form.RedrawPending() && form.DrawingHistory().UndoSteps() == steps; });
    }

private slots:
    void init() {
        fx_.Begin();
        // Each test remembers its settings in a folder of its own.
        config_ = std::make_unique<QTemporaryDir>();
        isolated_settings::Use(*config_);
    }
    void cleanup() {
        fx_.End();
        config_.reset();
    }

    void menuEntryOpensTheNonModalPanel() {
        TForm1 form("");
        QStringList menus, items;
        for (QAction* a : form.menuBar()->actions()) menus << a->text();
        for (QAction* a : form.Sketch1->actions()) items << a->text();
        QCOMPARE(menus.mid(0, 2), (QStringList{"File", "Sketch"}));
        QCOMPARE(items, (QStringList{"Draw sketch", "Equalize", "", "Drawing options..."}));

        form.show();
        form.Drawingoptions1->trigger();
        DrawingOptionsPanel* panel = form.DrawingOptions;
        QVERIFY(panel && panel->isVisible());
        QVERIFY(!panel->isModal());
        QCOMPARE(panel->windowTitle(), QString("Drawing options"));
        QCOMPARE(panel->Restore->text(), QString("Restore the original look"));
        QCOMPARE(panel->ColorPencil->text(), QString("color pencil"));
        QStringList styles;
        for (int i = 0; i < panel->Style->count(); ++i) styles << panel->Style->itemText(i);
        QStringList names;
        for (const auto& e : sketch::kDrawingStyles)
            names << QString::fromUtf8(e.name.data(), qsizetype(e.name.size()));
        QCOMPARE(styles, names);
        // The original look, the tone being the mode's own.
        QCOMPARE(panel->Style->currentText(), QString("lines"));
        QCOMPARE(panel->Threshold->value(), 14);
        QCOMPARE(panel->ThresholdValue->value(), 14);
        QCOMPARE(panel->Tone->value(), 20);
        QVERIFY(!panel->ToneNote->isHidden());
        form.color_pencil->setChecked(true);
        QVERIFY(panel->ColorPencil->isChecked());
        QCOMPARE(panel->ToneValue->value(), 25);
        panel->ColorPencil->setChecked(false);
        QVERIFY(!form.color_pencil->isChecked());
        QCOMPARE(panel->ToneValue->value(), 20);
        // Choosing the entry again brings back the same panel.
        form.Drawingoptions1->trigger();
        QCOMPARE(form.DrawingOptions, panel);
        QVERIFY(fx_.messages.empty());
    }

    void theLetterDStillChoosesDrawSketch() {
        TForm1 form("");
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QSignalSpy draw(form.Drawsketch1, &QAction::triggered);
        QSignalSpy options(form.Drawingoptions1, &QAction::triggered);
        QTest::keyClick(&form, Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(form.Sketch1->isVisible());
        QTest::keyClick(form.Sketch1, Qt::Key_D);
        QTRY_COMPARE(draw.count(), 1);
        QCOMPARE(options.count(), 0);
        QCOMPARE(fx_.messages, std::vector<std::string>({"Imges empty"}));
    }

    void eachOptionRedrawsAsTheCommandLine_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("color");
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<int>("tone");  // -1: the mode's own
        QTest::newRow("shaded") << "style" << false << "shaded" << 14 << -1;
        QTest::newRow("threshold 5") << "threshold" << false << "lines" << 5 << -1;
        QTest::newRow("threshold 255, colour") << "threshold" << true << "lines" << 255 << -1;
        QTest::newRow("tone 60 typed") << "tone" << false << "lines" << 14 << 60;
        QTest::newRow("tone 0, colour") << "tone" << true << "lines" << 14 << 0;
        QTest::newRow("color pencil ticked") << "color" << true << "lines" << 14 << -1;
    }
    void eachOptionRedrawsAsTheCommandLine() {
        QFETCH(QString, change);
        QFETCH(bool, color);
        QFETCH(QString, style);
        QFETCH(int, threshold);
        QFETCH(int, tone);
        const std::string path = Write("option.bmp");
        TForm1 form("");
        if (change != "color") form.color_pencil->setChecked(color);
        DrawingOptionsPanel& panel = OpenPanelOverDrawing(form, path);
        const size_t steps = form.DrawingHistory().UndoSteps();
        const std::vector<uint8_t> before = Pixels(form.PixImage2->HasBitmap());

        if (change == "style") panel.Style->setCurrentText(style);
        if (change == "threshold") panel.Threshold->setValue(threshold);
        if (change == "tone") panel.ToneValue->setValue(tone);
        if (change == "color") panel.ColorPencil->click();
        QVERIFY(Redrawn(form, steps + 1));

        sketch::DrawingLook look;
        look.style = *sketch::StyleNamed(style.toStdString());
        look.threshold = threshold;
        if (tone >= 0) look.tonePercent = tone;
        QCOMPARE(form.DrawingLook(), look);
        const std::vector<uint8_t> expected = Expected(path, color, look);
        QVERIFY(!expected.empty());
        QVERIFY(expected != before);
        QCOMPARE(Pixels(form.PixImage2->HasBitmap()), expected);
        QVERIFY(!form.PixImage2->isHidden());

        // The next Draw sketch keeps the look: the drawing does not jump back.
        form.Drawsketch1->trigger();
        QCOMPARE(Pixels(form.PixImage2->HasBitmap()), expected);
        // The redraw was one step: undo gives the drawing before it.
        form.Undo1->trigger();
        QCOMPARE(Pixels(form.PixImage2->HasBitmap()), before);
        // Back to the original look: the first drawing again, a step more.
        if (change != "color") {
            form.Redo1->trigger();
            panel.Restore->click();
            QVERIFY(Redrawn(form, steps + 2));
            QCOMPARE(form.DrawingLook(), sketch::DrawingLook{});
            QCOMPARE(panel.Threshold->value(), 14);
            QVERIFY(!panel.ToneNote->isHidden());
            QCOMPARE(Pixels(form.PixImage2->HasBitmap()),
                     Expected(path, color, sketch::DrawingLook{}));
        }
        QVERIFY2(fx_.messages.empty(), fx_.Shown().c_str());
    }

    void sameOptionsDrawTheSameAsStrakelSketch() {
        const std::string path = Write("cli.bmp", 64, 48);
        const QString out = dir_.filePath("cli-out.bmp");
        TForm1 form("");
        DrawingOptionsPanel& panel = OpenPanelOverDrawing(form, path);
        const size_t steps = form.DrawingHistory().UndoSteps();
        panel.ColorPencil->click();
        panel.Style->setCurrentText("shaded");
        panel.ThresholdValue->setValue(30);
        panel.ToneValue->setValue(40);
        QVERIFY(Redrawn(form, steps + 1));

        QProcess cli;
        cli.start(STRAKEL_SKETCH_EXE,
                  {"--color", "--style", "shaded", "--threshold", "30", "--tone", "40", "-q", "-f",
                   "--format", "bmp", "-o", out, QString::fromStdString(path)});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);
        PixBitmap drawn{};
        QCOMPARE(pix::LoadBitmapFile(out.toStdString(), &drawn, 0), 1);
        const std::vector<uint8_t> cliPixels = Pixels(&drawn);
        P_FreeBitmap(&drawn);
        QCOMPARE(Pixels(form.PixImage2->HasBitmap()), cliPixels);
    }

    void aBurstOfChangesLeavesOneStep() {
        const std::string path = Write("burst.bmp");
        TForm1 form("");
        DrawingOptionsPanel& panel = OpenPanelOverDrawing(form, path);
        const size_t steps = form.DrawingHistory().UndoSteps();
        // As a dragged slider: many values before the loop runs again.
        for (int v = 15; v <= 60; ++v) panel.Threshold->setValue(v);
        QVERIFY(Redrawn(form, steps + 1));
        QCoreApplication::processEvents();
        QCOMPARE(form.DrawingHistory().UndoSteps(), steps + 1);
        sketch::DrawingLook look;
        look.threshold = 60;
        QCOMPARE(Pixels(form.PixImage2->HasBitmap()), Expected(path, false, look));
    }

    void aCommandOnTheViewSupersedesARedraw() {
        const std::string path = Write("supersede.bmp");
        TForm1 form("");
        DrawingOptionsPanel& panel = OpenPanelOverDrawing(form, path);
        panel.ToneValue->setValue(70);
        form.Equalize1->trigger();
        QVERIFY(!form.RedrawPending());
        const size_t steps = form.DrawingHistory().UndoSteps();
        // The worker draws in order: once this later redraw is shown, the
        // superseded one has come back too, and must have been dropped.
        panel.ThresholdValue->setValue(40);
        QVERIFY(Redrawn(form, steps + 1));
        QCoreApplication::processEvents();
        QCOMPARE(form.DrawingHistory().UndoSteps(), steps + 1);
        sketch::DrawingLook look;
        look.threshold = 40;
        look.tonePercent = 70;
        QCOMPARE(Pixels(form.PixImage2->HasBitmap()), Expected(path, false, look));
    }

    void withoutAShownDrawingTheLookWaitsForDrawSketch() {
        const std::string path = Write("hidden.bmp");
        TForm1 form("");
        window_test::Open(form, path);
        form.Drawingoptions1->trigger();
        form.DrawingOptions->Style->setCurrentText("shaded");
        QVERIFY(!form.RedrawPending());
        QVERIFY(form.PixImage2->isHidden());
        form.Drawsketch1->trigger();
        sketch::DrawingLook look;
        look.style = sketch::DrawingStyle::kShaded;
        QCOMPARE(Pixels(form.PixImage2->HasBitmap()), Expected(path, false, look));
    }

    void colorPencilTickedRedrawsWithoutThePanel() {
        const std::string path = Write("tick.bmp");
        TForm1 form("");
        window_test::Open(form, path);
        form.Drawsketch1->trigger();
        const size_t steps = form.DrawingHistory().UndoSteps();
        form.color_pencil->click();
        QVERIFY(Redrawn(form, steps + 1));
        QCOMPARE(Pixels(form.PixImage2->HasBitmap()), Expected(path, true, {}));
        QVERIFY(form.DrawingOptions == nullptr);
    }

    void theLookIsRememberedBetweenRuns() {
        const std::string path = Write("remember.bmp");
        {
            TForm1 form("");
            form.Drawingoptions1->trigger();
            form.DrawingOptions->Style->setCurrentText("shaded");
            form.DrawingOptions->ThresholdValue->setValue(9);
            form.DrawingOptions->ToneValue->setValue(33);
        }
        const QString file = config_->filePath("config/Strakel/Strakel.conf");
        QCOMPARE(drawing_settings::SettingsFile(), file);
        QVERIFY(QFile::exists(file));

        TForm1 form("");
        sketch::DrawingLook look;
        look.style = sketch::DrawingStyle::kShaded;
        look.threshold = 9;
        look.tonePercent = 33;
        QCOMPARE(form.DrawingLook(), look);
        form.Drawingoptions1->trigger();
        QCOMPARE(form.DrawingOptions->Style->currentText(), QString("shaded"));
        QCOMPARE(form.DrawingOptions->Threshold->value(), 9);
        QCOMPARE(form.DrawingOptions->Tone->value(), 33);
        QVERIFY(form.DrawingOptions->ToneNote->isHidden());
        window_test::Open(form, path);
        form.Drawsketch1->trigger();
        QCOMPARE(Pixels(form.PixImage2->HasBitmap()), Expected(path, false, look));

        // Back to the original look: the mode's own tone is no longer stored.
        form.DrawingOptions->Restore->click();
        QTRY_COMPARE(drawing_settings::LoadLook(), sketch::DrawingLook{});
        QCOMPARE(QSettings(file, QSettings::IniFormat).allKeys(),
                 (QStringList{"drawing/style", "drawing/threshold"}));
    }

    void aDamagedSettingsFileGivesTheOriginalLook() {
        const QString file = drawing_settings::SettingsFile();
        QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[drawing]\nstyle=charcoal\nthreshold=256\ntone=-1\n");
        f.close();
        QCOMPARE(drawing_settings::LoadLook(), sketch::DrawingLook{});
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[drawing]\nstyle=shaded\nthreshold=0\ntone=100\n");
        f.close();
        const sketch::DrawingLook look = drawing_settings::LoadLook();
        QCOMPARE(look.style, sketch::DrawingStyle::kShaded);
        QCOMPARE(look.threshold, 0);
        QCOMPARE(look.tonePercent, std::optional<int>(100));
    }
};

QTEST_MAIN(DrawingOptionsTest)
#include "drawing_options_test.moc"
