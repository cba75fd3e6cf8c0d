// SPDX-License-Identifier: GPL-3.0-or-later
// Sketch > Drawing options...: the options panel, the remembered look, and the
// redraws of a shown drawing that a new look or the color pencil box asks for.
#include <QApplication>
#include <QScreen>
#include <algorithm>
#include <utility>

#include "app/drawing_options_panel.h"
#include "app/drawing_preview.h"
#include "app/drawing_settings.h"
#include "app/handler_guard.h"
#include "app/main_window.h"
#include "platform/qt/message_box.h"

namespace {

constexpr int kPanelGap = 8;  // between the window's frame and the panel

// Beside the window on the right, or on the left where the screen ends; kept
// on the screen either way.
QPoint PanelPosition(const QRect& window, const QSize& panel, const QRect& screen) {
    int x = window.right() + 1 + kPanelGap;
    if (x + panel.width() > screen.right() + 1) x = window.left() - kPanelGap - panel.width();
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - panel.width()));
    const int y = std::clamp(window.top(), screen.top(),
                             std::max(screen.top(), screen.bottom() + 1 - panel.height()));
    return {x, y};
}

}  // namespace

void TForm1::CreateDrawingOptions() {
    look_ = drawing_settings::LoadLook();
    largePhotos_ = drawing_settings::LoadLargePhotos();
    lookSaver_ = new drawing_settings::LookSaver(this);

    Drawingoptions1 = Sketch1->addAction("Drawing options...");
    Drawingoptions1->setObjectName("Drawingoptions1");
    // D stays the key of Draw sketch.
    Drawingoptions1->setProperty(kNoItemLetter, true);
    connect(Drawingoptions1, &QAction::triggered, this,
            [this] { RunHandler([this] { Drawingoptions1Click(); }); });

    preview_ = new DrawingPreview(this);
    preview_->Drawn = [this](const PixBitmap& drawing, UndoHistory::Packed step) {
        RunHandler([&] { ShowRedrawnDrawing(drawing, std::move(step)); });
    };
    preview_->Failed = [](const std::string& message) { ShowUserMessage(message); };

    connect(color_pencil, &QCheckBox::toggled, this,
            [this] { RunHandler([this] { RedrawDrawing(); }); });
    // A command that changes the right view itself makes any redraw still on
    // its way out of date; connected after the commands, so this runs once
    // each has ended.
    auto supersede = [this] { preview_->Supersede(); };
    for (QAction* a : {Load1, Drawsketch1, Equalize1, Undo1, Redo1})
        connect(a, &QAction::triggered, this, supersede);
    connect(Button5, &QPushButton::clicked, this, supersede);
    connect(Sharpen, &QPushButton::clicked, this, supersede);
}

void TForm1::Drawingoptions1Click() {
    if (!DrawingOptions) {
        DrawingOptions = new DrawingOptionsPanel(color_pencil, this);
        DrawingOptions->SetLook(look_);
        DrawingOptions->LookChanged = [this](const sketch::DrawingLook& look) {
            RunHandler([&] { SetDrawingLook(look); });
        };
        DrawingOptions->SetLargePhotos(largePhotos_);
        DrawingOptions->LargePhotosChanged = [this](LargePhotos choice) {
            RunHandler([&] { SetLargePhotoChoice(choice); });
        };
        DrawingOptions->adjustSize();
        const QScreen* s = screen();
        DrawingOptions->move(PanelPosition(frameGeometry(), DrawingOptions->frameGeometry().size(),
                                           s ? s->availableGeometry() : QRect()));
    }
    DrawingOptions->show();
    DrawingOptions->raise();
    DrawingOptions->activateWindow();
}

void TForm1::SetDrawingLook(const sketch::DrawingLook& look) {
    if (look == look_) return;
    look_ = look;
    if (DrawingOptions) DrawingOptions->SetLook(look_);
    lookSaver_->Save(look_);
    RedrawDrawing();
}

void TForm1::SetLargePhotoChoice(LargePhotos choice) {
    if (choice == largePhotos_) return;
    largePhotos_ = choice;
    if (DrawingOptions) DrawingOptions->SetLargePhotos(choice);
    drawing_settings::SaveLargePhotos(choice);
}

bool TForm1::RedrawPending() const {
    return preview_->Pending();
}

// Only a drawing on show is redrawn: after a Load the right view is hidden
// until Draw sketch, which then uses the new look.
void TForm1::RedrawDrawing() {
    const PixBitmap* photo = PixImage1->HasBitmap();
    if (PixImage2->isHidden() || !PixImage2->HasBitmap() || !photo ||
        !(photo->Flags & kBitmapAllocated))
        return;
    const sketch::BlendMode mode =
        color_pencil->isChecked() ? sketch::BlendMode::kColorPencil : sketch::BlendMode::kPencil;
    if (!preview_->Request(*photo, mode, look_)) ShowUserMessage("Not enough memory to redraw");
}

void TForm1::ShowRedrawnDrawing(const PixBitmap& drawing, UndoHistory::Packed step) {
    // A dialog that works on the right view is open (it will supersede the
    // redraw when it ends), or the view no longer shows a drawing of this
    // photo: the redraw is dropped.
    const PixBitmap* view = PixImage2->HasBitmap();
    if (QApplication::activeModalWidget() || PixImage2->isHidden() || !view ||
        view->Width != drawing.Width || view->Height != drawing.Height)
        return;
    ShowDrawingStep(drawing, std::move(step));
}
