// SPDX-License-Identifier: GPL-3.0-or-later
// The window's three ways with a photo whose both sides exceed 1024 pixels:
// refused, reduced to 1024 on its shorter side (at Load and at every reload),
// or drawn at full size up to 100 megapixels; the busy pointer while a photo
// is loaded and drawn; and the choice remembered between runs.
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/drawing_options_panel.h"
#include "app/drawing_settings.h"
#include "app/main_window.h"
#include "sketch/sketch_pipeline.h"
#include "tests/imaging/engine/codecs/image_fixtures.h"
#include "tests/support/isolated_settings.h"
#include "tests/support/window_fixture.h"

namespace {

// Four flat quarters, so that the reduced corners keep their exact colours
// and a turned, mirrored or channel-swapped reduction shows.
constexpr fixtures::Bgr kTopLeft{10, 200, 30}, kTopRight{250, 5, 60}, kBottomLeft{0, 0, 255},
    kBottomRight{128, 128, 128};
fixtures::Bgr Quarters(int x, int y, int w, int h) {
    if (y < h / 2) return x < w / 2 ? kTopLeft : kTopRight;
    return x < w / 2 ? kBottomLeft : kBottomRight;
}

std::vector<uint8_t> Pixels(const PixBitmap* b) {
    return b ? std::vector<uint8_t>(b->Data, b->Data + b->Size) : std::vector<uint8_t>();
}

fixtures::Bgr PixelOf(const PixBitmap* b, int x, int y) {
    const uint8_t* p = PixRow(*b, y) + 3 * x;
    return fixtures::Bgr{p[0], p[1], p[2]};
}

}  // namespace

class LargePhotosTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::unique_ptr<QTemporaryDir> config_;
    window_test::Fixture fx_;

    std::string Photo(int w, int h) {
        const std::string path =
            dir_.filePath(QString("photo-%1x%2.bmp").arg(w).arg(h)).toStdString();
        if (!fixtures::WriteFile(
                path, fixtures::Bmp24(w, h, [w, h](int x, int y) { return Quarters(x, y, w, h); })))
            qFatal("cannot write fixture");
        return path;
    }
    std::string Claimed(int w, int h) {
        const std::string path =
            dir_.filePath(QString("claimed-%1x%2.bmp").arg(w).arg(h)).toStdString();
        if (!fixtures::WriteFile(path, fixtures::ClaimedBmp24(w, h)))
            qFatal("cannot write fixture");
        return path;
    }

private slots:
    void init() {
        fx_.Begin();
        config_ = std::make_unique<QTemporaryDir>();
        isolated_settings::Use(*config_);
    }
    void cleanup() {
        fx_.End();
        config_.reset();
    }

    void eachChoiceTakesOrRefusesAsItSays_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("claimed");  // a header only, far too large to decode
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("shownW");  // 0: refused
        QTest::addColumn<int>("shownH");
        QTest::addColumn<QString>("message");
        const int refuse = int(LargePhotos::kRefuse), reduce = int(LargePhotos::kReduce),
                  full = int(LargePhotos::kFullSize);
        const QString tooLarge = "File resulution not supported";
        const QString overLimit =
            "photo of 10001 x 10000 pixels exceeds the limit of 100 megapixels";
        QTest::newRow("refuse large") << refuse << false << 1030 << 1040 << 0 << 0 << tooLarge;
        QTest::newRow("refuse one side") << refuse << false << 1030 << 1000 << 1030 << 1000 << "";
        QTest::newRow("reduce large") << reduce << false << 1030 << 1040 << 1024 << 1034 << "";
        QTest::newRow("reduce wide") << reduce << false << 1300 << 1027 << 1296 << 1024 << "";
        QTest::newRow("reduce one side") << reduce << false << 1030 << 1000 << 1030 << 1000 << "";
        QTest::newRow("reduce over limit")
            << reduce << true << 10001 << 10000 << 0 << 0 << overLimit;
        QTest::newRow("full large") << full << false << 1030 << 1040 << 1030 << 1040 << "";
        QTest::newRow("full over limit") << full << true << 10001 << 10000 << 0 << 0 << overLimit;
    }
    void eachChoiceTakesOrRefusesAsItSays() {
        QFETCH(int, choice);
        QFETCH(bool, claimed);
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(int, shownW);
        QFETCH(int, shownH);
        QFETCH(QString, message);
        TForm1 form("");
        form.SetLargePhotoChoice(LargePhotos(choice));
        const std::string first = Photo(40, 30);
        window_test::Open(form, first);
        const std::vector<uint8_t> shown = Pixels(form.PixImage1->HasBitmap());

        const std::string path = claimed ? Claimed(w, h) : Photo(w, h);
        window_test::Open(form, path);
        if (shownW == 0) {
            QCOMPARE(fx_.messages, std::vector<std::string>({message.toStdString()}));
            QCOMPARE(form.PhotoFileName(), first);
            for (TPixImage* c : {form.PixImage1, form.PixImage2, form.Pixbackgnd})
                QCOMPARE(Pixels(c->HasBitmap()), shown);
            return;
        }
        QVERIFY(fx_.messages.empty());
        QCOMPARE(form.PhotoFileName(), path);
        for (TPixImage* c : {form.PixImage1, form.PixImage2, form.Pixbackgnd}) {
            const PixBitmap* b = c->HasBitmap();
            QVERIFY(b);
            QCOMPARE(b->Width, shownW);
            QCOMPARE(b->Height, shownH);
            QCOMPARE(b->BitsPerPixel, 24);
            QCOMPARE(PixelOf(b, 0, 0), kTopLeft);
            QCOMPARE(PixelOf(b, shownW - 1, 0), kTopRight);
            QCOMPARE(PixelOf(b, 0, shownH - 1), kBottomLeft);
            QCOMPARE(PixelOf(b, shownW - 1, shownH - 1), kBottomRight);
        }
        QCOMPARE(Pixels(form.PixImage2->HasBitmap()), Pixels(form.PixImage1->HasBitmap()));
        QCOMPARE(Pixels(form.Pixbackgnd->HasBitmap()), Pixels(form.PixImage1->HasBitmap()));
        QVERIFY(form.windowTitle().contains(QString("(%1 x %2)").arg(shownW).arg(shownH)));
    }

    // Equalize reloads the photo from its file: a reduced photo comes back
    // reduced the same way, also after the choice has changed, so the drawing
    // is the one of the reduced photo on show.
    void aReducedPhotoIsDrawnReducedAfterEveryReload() {
        TForm1 form("");
        form.SetLargePhotoChoice(LargePhotos::kReduce);
        const std::string path = Photo(1030, 1040);
        window_test::Open(form, path);
        form.SetLargePhotoChoice(LargePhotos::kFullSize);
        form.Drawsketch1->trigger();
        QVERIFY(fx_.messages.empty());

        const PixBitmap* shown = form.PixImage1->HasBitmap();
        PixBitmap photo{}, drawing{};
        QCOMPARE(P_CopyBitmap(&photo, shown, sizeof photo), 1);
        P_InitBitmap(&drawing, sizeof drawing, 0, 0, 0);
        QVERIFY(sketch::DrawSketch(photo, sketch::BlendMode::kPencil, form.DrawingLook(), &drawing)
                    .ok());
        QCOMPARE(drawing.Width, 1024);
        QCOMPARE(Pixels(form.PixImage2->HasBitmap()), Pixels(&drawing));
        QCOMPARE(form.Pixbackgnd->BitmapWidth(), 1024);
        QCOMPARE(form.Pixbackgnd->BitmapHeight(), 1034);
        P_FreeBitmap(&photo);
        P_FreeBitmap(&drawing);
    }

    void theBusyPointerShowsWhileLoadingAndDrawingAndGoesOnEveryPath() {
        TForm1 form("");
        form.SetLargePhotoChoice(LargePhotos::kReduce);
        std::vector<Qt::CursorShape> seen;
        QObject::connect(form.PixImage1, &TPixImage::PictureChanged, &form, [&] {
            seen.push_back(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                          : Qt::ArrowCursor);
        });
        QObject::connect(form.PixImage2, &TPixImage::PictureChanged, &form, [&] {
            seen.push_back(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                          : Qt::ArrowCursor);
        });
        window_test::Open(form, Photo(1030, 1040));
        QVERIFY(!seen.empty());
        QVERIFY(std::all_of(seen.begin(), seen.end(), [](auto s) { return s == Qt::WaitCursor; }));
        QVERIFY(!QApplication::overrideCursor());
        seen.clear();
        form.Drawsketch1->trigger();
        QVERIFY(!seen.empty());
        QVERIFY(std::all_of(seen.begin(), seen.end(), [](auto s) { return s == Qt::WaitCursor; }));
        QVERIFY(!QApplication::overrideCursor());

        // A file that cannot be decoded, and one refused by its header.
        const std::string broken = dir_.filePath("broken.bmp").toStdString();
        fixtures::Bytes bytes = fixtures::Bmp24(20, 20, [](int, int) { return kTopLeft; });
        bytes.resize(40);
        QVERIFY(fixtures::WriteFile(broken, bytes));
        window_test::Open(form, broken);
        window_test::Open(form, Claimed(10001, 10000));
        QCOMPARE(fx_.messages.size(), size_t(2));
        QVERIFY(!QApplication::overrideCursor());
    }

    void theChoiceIsOfferedInThePanelAndRemembered() {
        {
            TForm1 form("");
            QCOMPARE(form.LargePhotoChoice(), LargePhotos::kRefuse);
            form.Drawingoptions1->trigger();
            QComboBox* box = form.DrawingOptions->LargePhotosChoice;
            QStringList texts;
            for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
            QCOMPARE(texts, (QStringList{"Refuse (original)", "Reduce to 1024", "Full size"}));
            QCOMPARE(box->currentIndex(), 0);
            box->setCurrentIndex(1);
            QCOMPARE(form.LargePhotoChoice(), LargePhotos::kReduce);
            // The look is not touched by it.
            QCOMPARE(form.DrawingLook(), sketch::DrawingLook{});
        }
        QCOMPARE(drawing_settings::LoadLargePhotos(), LargePhotos::kReduce);
        TForm1 form("");
        QCOMPARE(form.LargePhotoChoice(), LargePhotos::kReduce);
        form.Drawingoptions1->trigger();
        QCOMPARE(form.DrawingOptions->LargePhotosChoice->currentText(), QString("Reduce to 1024"));
        form.DrawingOptions->LargePhotosChoice->setCurrentIndex(2);
        QCOMPARE(drawing_settings::LoadLargePhotos(), LargePhotos::kFullSize);
    }
};

QTEST_MAIN(LargePhotosTest)
#include "large_photos_test.moc"
