// SPDX-License-Identifier: GPL-3.0-or-later
// The View menu and the way to the actual-size window: View > Actual size
// (Ctrl+1), View > Fit (Ctrl+0) and a double click on either view; and the
// window title that names the loaded photo.
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>

#include "app/actual_size_window.h"
#include "app/handler_guard.h"
#include "app/main_window.h"

namespace {

// A double click with the left button on a view that holds a picture opens
// it at full size.
class OpenOnDoubleClick : public QObject {
public:
    OpenOnDoubleClick(TPixImage* view, std::function<void(TPixImage*)> open)
        : QObject(view), view_(view), open_(std::move(open)) {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick) return false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
        if (!view_->ShownBitmap()) return false;
        open_(view_);
        return true;
    }

private:
    TPixImage* view_;
    std::function<void(TPixImage*)> open_;
};

// The window's first size: the picture at 100 % where the screen has room,
// else most of the screen.
QSize FirstSize(const QImage& picture, const QWidget* near) {
    QSize size = picture.isNull() ? QSize(640, 480) : picture.size();
    const QScreen* screen = near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    if (screen) size = size.boundedTo(screen->availableGeometry().size() * 0.8);
    return size.expandedTo(QSize(320, 240));
}

}  // namespace

void TForm1::CreateViewMenu() {
    View1 = menuBar()->addMenu("View");
    View1->setObjectName("View1");
    ActualSize1 = View1->addAction("Actual size");
    ActualSize1->setObjectName("ActualSize1");
    ActualSize1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_1));
    Fit1 = View1->addAction("Fit");
    Fit1->setObjectName("Fit1");
    Fit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(ActualSize1, &QAction::triggered, this,
            [this] { RunHandler([this] { ActualSize1Click(); }); });
    connect(Fit1, &QAction::triggered, this, [this] { RunHandler([this] { Fit1Click(); }); });

    auto open = [this](TPixImage* view) { RunHandler([this, view] { ShowActualSize(view); }); };
    new OpenOnDoubleClick(PixImage1, open);
    new OpenOnDoubleClick(PixImage2, open);
    // Every load fills the left view: until then there is nothing to show.
    connect(PixImage1, &TPixImage::PictureChanged, this, [this] { UpdateViewMenu(); });
    UpdateViewMenu();
}

void TForm1::UpdateViewMenu() {
    const bool any = PixImage1->ShownBitmap() || PixImage2->ShownBitmap();
    ActualSize1->setEnabled(any);
    Fit1->setEnabled(any);
}

ActualSizeWindow* TForm1::ActualSizeView() {
    if (!actualSize_) actualSize_ = new ActualSizeWindow(this);
    return actualSize_;
}

void TForm1::ShowActualSize(TPixImage* view) {
    ActualSizeWindow* window = ActualSizeView();
    window->Follow(view, view == PixImage2 ? "Drawing" : "Photo");
    if (!window->isVisible()) window->resize(FirstSize(window->Picture(), this));
    window->SetZoom(1.0);
    window->show();
    window->raise();
    window->activateWindow();
}

void TForm1::ActualSize1Click() {
    if (!PixImage2->isHidden() && PixImage2->ShownBitmap()) {
        ShowActualSize(PixImage2);
    } else if (PixImage1->ShownBitmap()) {
        ShowActualSize(PixImage1);
    }
}

void TForm1::Fit1Click() {
    ActualSize1Click();
    if (actualSize_ && actualSize_->isVisible()) actualSize_->FitToWindow();
}

void TForm1::ShowPhotoInTitle() {
    const QString name = QFileInfo(QFile::decodeName(photoFileName_.c_str())).fileName();
    setWindowTitle(QString("%1 (%2 x %3) - Strakel")
                       .arg(name)
                       .arg(PixImage1->BitmapWidth())
                       .arg(PixImage1->BitmapHeight()));
}
