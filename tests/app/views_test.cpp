// SPDX-License-Identifier: GPL-3.0-or-later
// The actual-size window (exact pixels at 100 % and 300 %, zoom keys, fit,
// panning, following the drawing through a retouch and its undo), the Edit
// and View menus, File > Quit and the window title.
#include <QApplication>
#include <QMenuBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include "app/actual_size_window.h"
#include "app/main_window.h"
#include "tests/imaging/engine/codecs/image_fixtures.h"
#include "tests/support/adjust_dialog_driver.h"
#include "tests/support/window_fixture.h"

using dialog_driver::Press;

namespace {

// A tiny photo whose every pixel differs from its neighbours.
fixtures::Bgr Tiny(int x, int y) {
    return {uint8_t(40 * x + 10), uint8_t(60 * y + 20), uint8_t(200 - 30 * x - 20 * y)};
}

QColor ColorOf(const fixtures::Bgr& c) {
    return QColor(c.r, c.g, c.b);
}

fixtures::Bgr Stripes(int x, int y) {
    return ((x / 3 + y / 2) % 2) ? fixtures::Bgr{240, 230, 220} : fixtures::Bgr{30, uint8_t(x), 60};
}

}  // namespace

class ViewsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    window_test::Fixture fx_;

    std::string Write(const QString& name, const fixtures::Bytes& bytes) {
        const std::string path = dir_.filePath(name).toStdString();
        if (!fixtures::WriteFile(path, bytes)) qFatal("cannot write fixture");
        return path;
    }

    static bool Activate(QWidget& w) {
        QApplication::setActiveWindow(&w);
        return QTest::qWaitForWindowActive(&w);
    }

    // What the actual-size window shows, after the changes queued for it.
    static QImage Shot(ActualSizeWindow& w) {
        QCoreApplication::processEvents();
        return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The 4 x 3 tiny photo at `zoom`, each pixel a zoom x zoom block centred
    // in a window of 100 x 80, on the views' grey.
    static void VerifyTinyAt(const QImage& shot, int zoom, const QColor& background) {
        QCOMPARE(shot.size(), QSize(100, 80));
        const QPoint origin((100 - 4 * zoom) / 2, (80 - 3 * zoom) / 2);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) {
                const int px = (x - origin.x()) / zoom;
                const int py = (y - origin.y()) / zoom;
                const bool inside = x >= origin.x() && y >= origin.y() && px < 4 && py < 3;
                const QColor want = inside ? ColorOf(Tiny(px, py)) : background;
                if (shot.pixelColor(x, y) != want)
                    QFAIL(qPrintable(QString("pixel %1,%2 is %3, not %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(shot.pixelColor(x, y).name(), want.name())));
            }
    }

private slots:
    void init() { fx_.Begin(); }
    void cleanup() { fx_.End(); }

    void actualSizeShowsExactPixelsAt100And300() {
        TForm1 form("");
        form.show();
        window_test::Open(form, Write("tiny.bmp", fixtures::Bmp24(4, 3, Tiny)));
        QVERIFY(form.ActualSize1->isEnabled());
        form.ActualSize1->trigger();
        ActualSizeWindow* w = form.ActualSizeView();
        QVERIFY(w->isVisible());
        // The right view is hidden after a load: the photo is shown.
        QCOMPARE(w->Followed(), form.PixImage1);
        QCOMPARE(w->windowTitle(), QString("Photo at 100 % - Strakel"));
        w->resize(100, 80);
        VerifyTinyAt(Shot(*w), 1, form.PixImage1->BackColor());

        QVERIFY(Activate(*w));
        QTest::keyClick(w, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(w->windowTitle(), QString("Photo at 150 % - Strakel"));
        QTest::keyClick(w, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(w->windowTitle(), QString("Photo at 200 % - Strakel"));
        QTest::keyClick(w, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(w->Zoom(), 3.0);
        QCOMPARE(w->windowTitle(), QString("Photo at 300 % - Strakel"));
        VerifyTinyAt(Shot(*w), 3, form.PixImage1->BackColor());

        QTest::keyClick(w, Qt::Key_1, Qt::ControlModifier);
        QCOMPARE(w->Zoom(), 1.0);
        QTest::keyClick(w, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(w->windowTitle(), QString("Photo at 66.7 % - Strakel"));
        // Ctrl+0 fits 4 x 3 into 100 x 80: 25 times, held at 16.
        QTest::keyClick(w, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(w->Zoom(), ActualSizeWindow::kMaxZoom);
        QVERIFY(w->Fitted());
    }

    void zoomStepsAndFit() {
        QCOMPARE(ActualSizeWindow::NextZoomStep(1, +1), 1.5);
        QCOMPARE(ActualSizeWindow::NextZoomStep(1, -1), 2.0 / 3);
        QCOMPARE(ActualSizeWindow::NextZoomStep(0.41, +1), 0.5);
        QCOMPARE(ActualSizeWindow::NextZoomStep(0.41, -1), 1.0 / 3);
        QCOMPARE(ActualSizeWindow::NextZoomStep(16, +1), 16.0);
        QCOMPARE(ActualSizeWindow::NextZoomStep(0.125, -1), 0.125);

        TForm1 form("");
        form.show();
        window_test::Open(form, Write("wide.bmp", fixtures::Bmp24(40, 10, Stripes)));
        form.ActualSize1->trigger();
        ActualSizeWindow* w = form.ActualSizeView();
        w->resize(200, 100);
        form.Fit1->trigger();
        QCOMPARE(w->Zoom(), 5.0);
        QCOMPARE(w->windowTitle(), QString("Photo at 500 % - Strakel"));
        // A fitted picture stays fitted as the window is resized.
        w->resize(100, 100);
        QCoreApplication::processEvents();
        QCOMPARE(w->Zoom(), 2.5);
        QCOMPARE(w->horizontalScrollBar()->maximum(), 0);
        // The wheel with Ctrl zooms; without it, it scrolls.
        QWheelEvent up(QPointF(50, 50), w->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                       Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->viewport(), &up);
        QCOMPARE(w->Zoom(), 3.0);
        QVERIFY(!w->Fitted());
    }

    void dragAndScrollBarsPan() {
        TForm1 form("");
        form.show();
        window_test::Open(form, Write("big.bmp", fixtures::Bmp24(200, 150, Stripes)));
        form.ActualSize1->trigger();
        ActualSizeWindow* w = form.ActualSizeView();
        w->resize(120, 100);
        QCoreApplication::processEvents();
        QScrollBar* h = w->horizontalScrollBar();
        QScrollBar* v = w->verticalScrollBar();
        QCOMPARE(h->maximum(), 200 - w->viewport()->width());
        QCOMPARE(v->maximum(), 150 - w->viewport()->height());
        h->setValue(10);
        v->setValue(20);
        // The top left pixel shown is the picture's (10, 20).
        QCOMPARE(Shot(*w).pixelColor(0, 0), ColorOf(Stripes(10, 20)));

        QWidget* port = w->viewport();
        auto send = [port](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent e(type, at, port->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(port, &e);
        };
        send(QEvent::MouseButtonPress, QPoint(60, 50), Qt::LeftButton);
        send(QEvent::MouseMove, QPoint(30, 45), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, QPoint(30, 45), Qt::NoButton);
        QCOMPARE(h->value(), 40);
        QCOMPARE(v->value(), 25);
        QCOMPARE(Shot(*w).pixelColor(0, 0), ColorOf(Stripes(40, 25)));
    }

    // Opened on the drawing, the window shows each change as the right view
    // takes it: a brightness change, its undo and its redo.
    void actualSizeFollowsRetouchAndUndo() {
        TForm1 form("");
        form.show();
        window_test::Open(form, Write("photo.bmp", fixtures::Bmp24(30, 20, Stripes)));
        form.Drawsketch1->trigger();
        form.ActualSize1->trigger();
        ActualSizeWindow* w = form.ActualSizeView();
        QCOMPARE(w->Followed(), form.PixImage2);
        QCOMPARE(w->windowTitle(), QString("Drawing at 100 % - Strakel"));
        w->resize(100, 80);
        const QImage drawn = Shot(*w);
        // What the window shows is the right view's bitmap, pixel for pixel.
        const PixBitmap* b = form.PixImage2->ShownBitmap();
        QVERIFY(b && b->BitsPerPixel == 24);
        const QPoint origin((100 - 30) / 2, (80 - 20) / 2);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                const uint8_t* p = b->Data + y * b->BytesPerLine + 3 * x;
                QCOMPARE(drawn.pixelColor(origin + QPoint(x, y)), QColor(p[2], p[1], p[0]));
            }

        dialog_driver::AnswerDialogs(300, Press::Ok);
        form.Button5->click();
        const QImage brighter = Shot(*w);
        QVERIFY(brighter != drawn);
        form.Undo1->trigger();
        QCOMPARE(Shot(*w), drawn);
        form.Redo1->trigger();
        QCOMPARE(Shot(*w), brighter);

        // A new photo reaches the window on the left view.
        fx_.AnswerPrompt(QMessageBox::Discard);
        window_test::Open(form, Write("tiny.bmp", fixtures::Bmp24(4, 3, Tiny)));
        form.ActualSize1->trigger();
        QCOMPARE(w->Followed(), form.PixImage1);
        VerifyTinyAt(Shot(*w), 1, form.PixImage1->BackColor());
    }

    void doubleClickOpensTheViewAtFullSize() {
        TForm1 form("");
        form.show();
        // An empty view opens nothing, and the View menu is greyed.
        QTest::mouseDClick(form.PixImage2, Qt::LeftButton);
        QVERIFY(!form.ActualSizeView()->isVisible());
        QVERIFY(!form.ActualSize1->isEnabled());
        QVERIFY(!form.Fit1->isEnabled());
        window_test::Open(form, Write("tiny.bmp", fixtures::Bmp24(4, 3, Tiny)));
        QTest::mouseDClick(form.PixImage1, Qt::LeftButton);
        ActualSizeWindow* w = form.ActualSizeView();
        QVERIFY(w->isVisible());
        QCOMPARE(w->Followed(), form.PixImage1);
        QCOMPARE(w->Zoom(), 1.0);
        // Closing the main window closes it too.
        QVERIFY(form.close());
        QVERIFY(!w->isVisible());
    }

    void menusAndKeys() {
        TForm1 form("");
        QStringList top, edit, view;
        for (QAction* a : form.menuBar()->actions()) top << a->text();
        for (QAction* a : form.Edit1->actions()) edit << a->text();
        for (QAction* a : form.View1->actions()) view << a->text();
        QCOMPARE(top, QStringList({"File", "Sketch", "Edit", "View", "Help"}));
        QCOMPARE(edit, QStringList({"Undo", "Redo"}));
        QCOMPARE(view, QStringList({"Actual size", "Fit"}));
        QCOMPARE(form.Undo1->shortcut(), QKeySequence("Ctrl+Z"));
        QCOMPARE(form.Redo1->shortcut(), QKeySequence("Ctrl+Shift+Z"));
        QCOMPARE(form.ActualSize1->shortcut(), QKeySequence("Ctrl+1"));
        QCOMPARE(form.Fit1->shortcut(), QKeySequence("Ctrl+0"));
        QCOMPARE(form.Quit1->shortcut(), QKeySequence("Ctrl+Q"));
        QCOMPARE(form.File1->actions().last(), form.Quit1);

        form.show();
        QVERIFY(Activate(form));
        QTest::keyClick(&form, Qt::Key_E, Qt::AltModifier);
        QTRY_VERIFY(form.Edit1->isVisible());
        QTest::keyClick(form.Edit1, Qt::Key_Escape);
        QTRY_VERIFY(!form.Edit1->isVisible());
        QVERIFY(Activate(form));
        QTest::keyClick(&form, Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(form.View1->isVisible());
        QTest::keyClick(form.View1, Qt::Key_Escape);
        QTRY_VERIFY(!form.View1->isVisible());
    }

    // Undo and Redo are greyed while there is nothing to take back or forward,
    // and their keys work while they are not.
    void editMenuFollowsTheHistory() {
        TForm1 form("");
        form.show();
        auto state = [&form] {
            return QString("%1%2").arg(form.Undo1->isEnabled() ? "U" : "-",
                                       form.Redo1->isEnabled() ? "R" : "-");
        };
        QCOMPARE(state(), QString("--"));
        window_test::Open(form, Write("photo.bmp", fixtures::Bmp24(30, 20, Stripes)));
        QCOMPARE(state(), QString("--"));
        form.Drawsketch1->trigger();
        QCOMPARE(state(), QString("U-"));
        QVERIFY(Activate(form));
        QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(state(), QString("-R"));
        QVERIFY(form.PixImage2->isHidden());
        QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(state(), QString("U-"));
        QVERIFY(!form.PixImage2->isHidden());
        // A new photo starts the history over.
        fx_.AnswerPrompt(QMessageBox::Discard);
        window_test::Open(form, Write("other.bmp", fixtures::Bmp24(20, 30, Stripes)));
        QCOMPARE(state(), QString("--"));
    }

    void quitAsksBeforeAChangedDrawingIsLost() {
        TForm1 form("");
        form.show();
        window_test::Open(form, Write("photo.bmp", fixtures::Bmp24(30, 20, Stripes)));
        form.Drawsketch1->trigger();
        fx_.AnswerPrompt(QMessageBox::Cancel);
        form.Quit1->trigger();
        QCOMPARE(fx_.prompts, std::vector<std::string>({"Save the drawing before closing?"}));
        QVERIFY(form.isVisible());
        fx_.AnswerPrompt(QMessageBox::Discard);
        QVERIFY(Activate(form));
        QTest::keyClick(&form, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(fx_.prompts.size(), size_t(2));
        QVERIFY(form.isHidden());
    }

    void titleNamesThePhoto() {
        std::vector<std::string> captions;
        TForm1 form("");
        QCOMPARE(form.windowTitle(), QString("Strakel"));
        window_test::Open(form, Write("chelsea.bmp", fixtures::Bmp24(45, 30, Stripes)));
        QCOMPARE(form.windowTitle(), QString("chelsea.bmp (45 x 30) - Strakel"));
        // A photo that cannot be loaded leaves the title as it was.
        const std::string broken = Write("broken.bmp", fixtures::Bytes{'B', 'M', 1, 2});
        SetBoxRecorder([&](BoxKind, const std::string& caption, const std::string&) {
            captions.push_back(caption);
        });
        window_test::Open(form, broken);
        QCOMPARE(form.windowTitle(), QString("chelsea.bmp (45 x 30) - Strakel"));
        // Boxes keep the application's own title.
        QCOMPARE(captions, std::vector<std::string>({ApplicationTitle()}));
        QCOMPARE(ApplicationTitle(), ApplicationTitleFromExecutable("views_test"));
    }
};

QTEST_MAIN(ViewsTest)
#include "views_test.moc"
