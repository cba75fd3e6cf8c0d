// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/actual_size_window.h"

#include <QAction>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

#include "imaging/control/pix_image.h"
#include "platform/qt/system_colors.h"
#include "skin/qt/skin_tag.h"

namespace {

constexpr std::array<double, 14> kZoomSteps{0.125, 0.25, 1.0 / 3, 0.5, 2.0 / 3, 1,  1.5,
                                            2,     3,    4,       6,   8,       12, 16};

// An independent copy of the bitmap's pixels, or a null image for a bitmap
// whose layout does not add up.
QImage CopyOf(const PixBitmap& b) {
    if (!b.Data || b.Width <= 0 || b.Height <= 0 || b.BytesPerLine <= 0) return {};
    if (b.BitsPerPixel != 8 && b.BitsPerPixel != 24) return {};
    const int64_t minLine = int64_t(b.Width) * (b.BitsPerPixel / 8);
    if (b.BytesPerLine < minLine || int64_t(b.BytesPerLine) * b.Height > int64_t(b.Size)) return {};
    if (b.BitsPerPixel == 24) {
        return QImage(b.Data, b.Width, b.Height, b.BytesPerLine, QImage::Format_BGR888)
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage image(b.Data, b.Width, b.Height, b.BytesPerLine, QImage::Format_Indexed8);
    QList<QRgb> table(256);
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD q = b.Palette ? b.Palette[i] : RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0};
        table[i] = qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    image.setColorTable(table);
    return image.convertToFormat(QImage::Format_RGB32);
}

// Where bitmap column (or row) `i` starts at zoom `z`.
int Place(int i, double z) {
    return int(std::lround(i * z));
}

QString PercentText(double zoom) {
    return QString::number(std::round(zoom * 1000) / 10);
}

QAction* AddKeyAction(QWidget* window, const char* name, const QString& text,
                      const QList<QKeySequence>& keys) {
    auto* action = new QAction(text, window);
    action->setObjectName(name);
    action->setShortcuts(keys);
    window->addAction(action);
    return action;
}

}  // namespace

ActualSizeWindow::ActualSizeWindow(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName("ActualSizeWindow");
    setWindowFlags(Qt::Window);
    // The skin draws its frame around a form's client area, which a scroll
    // area paints over: this window keeps the desktop's own frame.
    SetWidgetTag(this, kUnskinnedFormTag);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setCursor(Qt::OpenHandCursor);
    // The whole viewport is painted on every paint; nothing is scrolled in
    // place, so a repaint never shows a seam.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);

    ZoomIn1 = AddKeyAction(
        this, "ZoomIn1", "Zoom in",
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    ZoomOut1 = AddKeyAction(this, "ZoomOut1", "Zoom out", {QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    ActualSize1 =
        AddKeyAction(this, "ActualSize1", "Actual size", {QKeySequence(Qt::CTRL | Qt::Key_1)});
    Fit1 = AddKeyAction(this, "Fit1", "Fit", {QKeySequence(Qt::CTRL | Qt::Key_0)});
    connect(ZoomIn1, &QAction::triggered, this, &ActualSizeWindow::ZoomIn);
    connect(ZoomOut1, &QAction::triggered, this, &ActualSizeWindow::ZoomOut);
    connect(ActualSize1, &QAction::triggered, this, [this] { SetZoom(1.0); });
    connect(Fit1, &QAction::triggered, this, &ActualSizeWindow::FitToWindow);
    UpdateTitle();
}

void ActualSizeWindow::Follow(TPixImage* view, const QString& name) {
    if (view_ != view) {
        if (view_) disconnect(view_, nullptr, this, nullptr);
        view_ = view;
        if (view)
            connect(view, &TPixImage::PictureChanged, this, &ActualSizeWindow::PictureChanged);
    }
    name_ = name;
    Refresh();
}

const QImage& ActualSizeWindow::Picture() {
    if (stale_) Refresh();
    return picture_;
}

void ActualSizeWindow::PictureChanged() {
    if (stale_) return;
    stale_ = true;
    // Commands change a picture several times over; one copy after the
    // command is enough. A paint before then takes the copy itself, and a
    // closed window takes none until it shows again.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (stale_ && isVisible()) Refresh();
        },
        Qt::QueuedConnection);
    viewport()->update();
}

void ActualSizeWindow::Refresh() {
    stale_ = false;
    const PixBitmap* b = view_ ? view_->ShownBitmap() : nullptr;
    picture_ = b ? CopyOf(*b) : QImage();
    scaled_ = QImage();
    if (fitted_) {
        zoom_ = FitZoom();
        fitted_ = true;
    }
    UpdateScrollBars();
    UpdateTitle();
    viewport()->update();
}

double ActualSizeWindow::NextZoomStep(double zoom, int direction) {
    if (direction > 0) {
        for (double step : kZoomSteps)
            if (step > zoom * (1 + 1e-9)) return step;
        return kMaxZoom;
    }
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
        if (*it < zoom * (1 - 1e-9)) return *it;
    return kMinZoom;
}

void ActualSizeWindow::ZoomIn() {
    SetZoom(NextZoomStep(zoom_, +1));
}

void ActualSizeWindow::ZoomOut() {
    SetZoom(NextZoomStep(zoom_, -1));
}

void ActualSizeWindow::SetZoom(double zoom, QPoint anchor) {
    fitted_ = false;
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (anchor.x() < 0 || anchor.y() < 0) anchor = viewport()->rect().center();
    // The picture point under the anchor stays under it.
    const QPoint origin = Origin();
    const double px = (anchor.x() - origin.x()) / zoom_;
    const double py = (anchor.y() - origin.y()) / zoom_;
    zoom_ = zoom;
    UpdateScrollBars();
    horizontalScrollBar()->setValue(int(std::lround(px * zoom_ - anchor.x())));
    verticalScrollBar()->setValue(int(std::lround(py * zoom_ - anchor.y())));
    UpdateTitle();
    viewport()->update();
}

double ActualSizeWindow::FitZoom() const {
    if (picture_.isNull()) return 1.0;
    const QSize room = maximumViewportSize();
    const double z = std::min(double(room.width()) / picture_.width(),
                              double(room.height()) / picture_.height());
    return std::clamp(z, kMinZoom, kMaxZoom);
}

void ActualSizeWindow::FitToWindow() {
    SetZoom(FitZoom());
    fitted_ = true;
}

QSize ActualSizeWindow::ContentSize() const {
    if (picture_.isNull()) return {0, 0};
    return {Place(picture_.width(), zoom_), Place(picture_.height(), zoom_)};
}

QPoint ActualSizeWindow::Origin() const {
    const QSize content = ContentSize();
    const QSize room = viewport()->size();
    const int x = content.width() <= room.width() ? (room.width() - content.width()) / 2
                                                  : -horizontalScrollBar()->value();
    const int y = content.height() <= room.height() ? (room.height() - content.height()) / 2
                                                    : -verticalScrollBar()->value();
    return {x, y};
}

void ActualSizeWindow::UpdateScrollBars() {
    const QSize content = ContentSize();
    // The bars take room from the viewport once shown: decided on the room
    // without bars, as the scroll area itself does.
    const QSize room = maximumViewportSize();
    const bool needH = content.width() > room.width();
    const bool needV =
        content.height() > room.height() ||
        (needH && content.height() > room.height() - horizontalScrollBar()->sizeHint().height());
    const bool needH2 =
        needH ||
        (needV && content.width() > room.width() - verticalScrollBar()->sizeHint().width());
    const int vw = room.width() - (needV ? verticalScrollBar()->sizeHint().width() : 0);
    const int vh = room.height() - (needH2 ? horizontalScrollBar()->sizeHint().height() : 0);
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - vw));
    horizontalScrollBar()->setPageStep(std::max(1, vw));
    horizontalScrollBar()->setSingleStep(std::max(1, vw / 20));
    verticalScrollBar()->setRange(0, std::max(0, content.height() - vh));
    verticalScrollBar()->setPageStep(std::max(1, vh));
    verticalScrollBar()->setSingleStep(std::max(1, vh / 20));
}

void ActualSizeWindow::UpdateTitle() {
    const QString what = name_.isEmpty() ? QString("Picture") : name_;
    setWindowTitle(picture_.isNull() ? what + " (empty) - Strakel"
                                     : what + " at " + PercentText(zoom_) + " % - Strakel");
}

void ActualSizeWindow::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (fitted_) {
        zoom_ = FitZoom();
        UpdateTitle();
    }
    UpdateScrollBars();
}

void ActualSizeWindow::scrollContentsBy(int, int) {
    viewport()->update();
}

void ActualSizeWindow::paintEvent(QPaintEvent*) {
    if (stale_) Refresh();
    QPainter painter(viewport());
    const QRect room = viewport()->rect();
    painter.fillRect(room, SystemColorValue(SystemColor::GrayText));
    if (picture_.isNull()) return;
    const QPoint origin = Origin();
    const QRect shown = room.intersected(QRect(origin, ContentSize()));
    if (shown.isEmpty()) return;
    // Only the bitmap part under the viewport is scaled.
    const QRect c = shown.translated(-origin);
    const int x0 = std::clamp(int(std::floor(c.left() / zoom_)), 0, picture_.width() - 1);
    const int y0 = std::clamp(int(std::floor(c.top() / zoom_)), 0, picture_.height() - 1);
    const int x1 = std::clamp(int(std::ceil((c.right() + 1) / zoom_)), x0 + 1, picture_.width());
    const int y1 = std::clamp(int(std::ceil((c.bottom() + 1) / zoom_)), y0 + 1, picture_.height());
    const QRect source(x0, y0, x1 - x0, y1 - y0);
    if (scaled_.isNull() || source != scaledSource_ || zoom_ != scaledZoom_) {
        const QSize size(Place(x1, zoom_) - Place(x0, zoom_), Place(y1, zoom_) - Place(y0, zoom_));
        if (size.isEmpty()) return;
        // Enlarged, each pixel becomes a block; reduced, pixels are averaged.
        scaled_ = picture_.copy(source).scaled(
            size, Qt::IgnoreAspectRatio,
            zoom_ >= 1 ? Qt::FastTransformation : Qt::SmoothTransformation);
        scaledSource_ = source;
        scaledZoom_ = zoom_;
    }
    painter.setClipRect(shown);
    painter.drawImage(origin + QPoint(Place(x0, zoom_), Place(y0, zoom_)), scaled_);
}

void ActualSizeWindow::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const int delta = event->angleDelta().y();
    if (delta != 0) SetZoom(NextZoomStep(zoom_, delta > 0 ? +1 : -1), event->position().toPoint());
    event->accept();
}

void ActualSizeWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    dragging_ = true;
    dragStart_ = event->position().toPoint();
    dragScroll_ = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    viewport()->setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void ActualSizeWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint moved = event->position().toPoint() - dragStart_;
    horizontalScrollBar()->setValue(dragScroll_.x() - moved.x());
    verticalScrollBar()->setValue(dragScroll_.y() - moved.y());
    event->accept();
}

void ActualSizeWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragging_) {
        dragging_ = false;
        viewport()->setCursor(Qt::OpenHandCursor);
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}
